#pragma once
// A standard button whose caption wraps, as the tall narrow buttons of the configuration
// window need ("导入txt抽奖人" in a 74 pixel wide button).
#include <QPushButton>

namespace lottery::qt {

class PushButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lottery::qt
