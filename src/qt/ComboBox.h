#pragma once
// Drop-down list that tells when its list closes, whether or not the choice changed.
#include <QComboBox>
#include <functional>

namespace lottery::qt {

class ComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // Runs once the list has closed and the chosen item is current.
    std::function<void()> onListClosed;

    void showPopup() override;
    void hidePopup() override;

  private:
    bool open_ = false;
};

}  // namespace lottery::qt
