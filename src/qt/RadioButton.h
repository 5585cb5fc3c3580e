#pragma once
// Radio box whose group the model keeps: a click always checks it, never unchecks it.
#include <QRadioButton>

namespace lottery::qt {

class RadioButton : public QRadioButton {
  public:
    explicit RadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

  protected:
    void nextCheckState() override { setChecked(true); }
};

}  // namespace lottery::qt
