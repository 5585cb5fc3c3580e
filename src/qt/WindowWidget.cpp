/*
 * A top-level window that lets onCloseRequest veto closing, turns an unmodified Esc into an
 * ordinary close request when escCloses is set, and reports each window state change through
 * onStateChanged.
 */
#include "qt/WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace lottery::qt {

WindowWidget::WindowWidget(QWidget* owner, bool escCloses)
    : QWidget(owner, Qt::Window), escCloses_(escCloses) {}

void WindowWidget::closeEvent(QCloseEvent* event) {
    if (onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return;
    }
    event->accept();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    if (escCloses_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && onStateChanged) {
        onStateChanged();
    }
}

}  // namespace lottery::qt
