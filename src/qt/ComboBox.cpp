#include "qt/ComboBox.h"

namespace lottery::qt {

void ComboBox::showPopup() {
    open_ = true;
    QComboBox::showPopup();
}

void ComboBox::hidePopup() {
    QComboBox::hidePopup();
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
