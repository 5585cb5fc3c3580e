#pragma once
// Drop-down list that tells when its list closes, whether or not the choice changed, and
// however it closed: by a choice, a click elsewhere or Esc.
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A choice is made only through the list, which reports its closing: the wheel and the
    // arrow keys on the closed box would change the shown item behind the program's back.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Closed();
    bool open_ = false;
};

}  // namespace lottery::qt
