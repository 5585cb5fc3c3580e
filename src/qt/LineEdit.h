#pragma once
// Single-line edit box. Typed text must fit GBK and the byte limit; what does not is refused
// where it is typed, with a tooltip. Text the program sets is taken as it is.
#include <QLineEdit>
#include <QValidator>

namespace lottery::qt {

class LineEdit : public QLineEdit {
  public:
    LineEdit(QWidget* parent, int maxBytes);
    void SetProgramText(const QString& text);
    int MaxBytes() const { return maxBytes_; }

  private:
    class Validator : public QValidator {
      public:
        explicit Validator(LineEdit* edit) : QValidator(edit), edit_(edit) {}
        State validate(QString& input, int& pos) const override;

      private:
        LineEdit* edit_;
    };

    int maxBytes_;
    QString accepted_;  // the text before the edit being validated
    bool programmatic_ = false;
};

}  // namespace lottery::qt
