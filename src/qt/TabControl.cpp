#include "qt/TabControl.h"

#include <QTabBar>

namespace lottery::qt {

TabControl::TabControl(QWidget* parent, const QStringList& titles, bool stage)
    : QTabWidget(parent), content_(new QWidget(this)) {
    setTabPosition(QTabWidget::South);
    for (const QString& title : titles.isEmpty() ? QStringList{QString()} : titles) {
        addTab(new QWidget, title);
    }
    if (stage) {
        setStyleSheet(
            QStringLiteral("QTabWidget::pane { border: none; background: transparent; }"
                           "QTabWidget QStackedWidget, QTabWidget QStackedWidget > QWidget"
                           " { background: transparent; }"
                           "QTabBar::tab { color: #FFE8A8; background: rgba(246, 200, 76, 40);"
                           " border: 1px solid rgba(212, 175, 55, 150); border-top: none;"
                           " border-bottom-left-radius: 4px; border-bottom-right-radius: 4px;"
                           " padding: 1px 12px; font-weight: bold; }"
                           "QTabBar::tab:selected { background: rgba(246, 200, 76, 90); }"));
        tabBar()->setCursor(Qt::PointingHandCursor);
        // A lone tab tells the hall nothing.
        setTabBarAutoHide(true);
    }
    // Above the pages, below the tabs, so that both stay reachable.
    content_->raise();
    tabBar()->raise();
    connect(this, &QTabWidget::currentChanged, content_,
            [this](int index) { content_->setVisible(index == 0); });
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    content_->setGeometry(rect());
    tabBar()->raise();
}

}  // namespace lottery::qt
