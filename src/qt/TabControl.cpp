#include "qt/TabControl.h"

#include <QTabBar>

namespace lottery::qt {

TabControl::TabControl(QWidget* parent, const QStringList& titles, bool stage)
    : QTabWidget(parent), content_(new QWidget(this)), stage_(stage) {
    setTabPosition(QTabWidget::South);
    for (const QString& title : titles.isEmpty() ? QStringList{QString()} : titles) {
        addTab(new QWidget, title);
    }
    // A style sheet costs tens of milliseconds to set up; the board's single page needs none:
    // its pane is simply not painted.
    if (stage && count() > 1) {
        setStyleSheet(
            QStringLiteral("QTabWidget::pane { border: none; background: transparent; }"
                           "QTabWidget QStackedWidget, QTabWidget QStackedWidget > QWidget"
                           " { background: transparent; }"
                           "QTabBar::tab { color: #FFE8A8; background: rgba(246, 200, 76, 40);"
                           " border: 1px solid rgba(212, 175, 55, 150); border-top: none;"
                           " border-bottom-left-radius: 4px; border-bottom-right-radius: 4px;"
                           " padding: 1px 12px; font-weight: bold; }"
                           "QTabBar::tab:selected { background: rgba(246, 200, 76, 90); }"));
    }
    if (stage) {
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

void TabControl::paintEvent(QPaintEvent* event) {
    if (!stage_) {
        QTabWidget::paintEvent(event);  // the pane's frame
    }
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    content_->setGeometry(rect());
    tabBar()->raise();
}

}  // namespace lottery::qt
