#include "qt/ComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

namespace lottery::qt {

void ComboBox::showPopup() {
    QComboBox::showPopup();
    open_ = true;
    // Esc closes the list window directly, without hidePopup.
    view()->window()->removeEventFilter(this);
    view()->window()->installEventFilter(this);
}

void ComboBox::hidePopup() {
    QComboBox::hidePopup();
    Closed();
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == view()->window()) {
        Closed();
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void ComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            showPopup();  // choose in the list instead
            event->accept();
            return;
        default:
            QComboBox::keyPressEvent(event);
    }
}

void ComboBox::Closed() {
    if (!open_) {
        return;  // hiding the box also hides a list that was never open
    }
    open_ = false;
    // The chosen item becomes current only after the list is hidden: report afterwards.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onListClosed) {
                onListClosed();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace lottery::qt
