/*
 * Keeps typed text within GBK and a byte limit through a validator that compares each edit against
 * the last accepted text. Text set through SetProgramText, or text equal to the last accepted
 * text, passes unchecked. Any other edit goes to AdmitEdit, and the result is either accepted,
 * refused whole, or trimmed to its admitted part.
 */
#include "qt/LineEdit.h"

#include "qt/GbkInput.h"

namespace lottery::qt {

LineEdit::LineEdit(QWidget* parent, int maxBytes) : QLineEdit(parent), maxBytes_(maxBytes) {
    setValidator(new Validator(this));
    // accepted_ follows every change, so the validator always compares an edit with the text just
    // before it.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

void LineEdit::SetProgramText(const QString& text) {
    if (text == this->text()) {
        return;
    }
    // The flag makes validate accept whatever setText passes; it must be cleared right after.
    programmatic_ = true;
    setText(text);
    programmatic_ = false;
}

QValidator::State LineEdit::Validator::validate(QString& input, int& pos) const {
    if (edit_->programmatic_ || input == edit_->accepted_) {
        return Acceptable;
    }
    const Admitted admitted = AdmitEdit(edit_->accepted_, input, edit_->maxBytes_);
    if (admitted.text == input) {
        return Acceptable;
    }
    ShowRefusal(edit_, admitted, edit_->maxBytes_);
    if (admitted.text == edit_->accepted_) {
        return Invalid;  // nothing of the edit is kept: the box undoes it
    }
    // Keeps the admitted part of the edit and puts the cursor where AdmitEdit says.
    input = admitted.text;
    pos = static_cast<int>(admitted.cursor);
    return Acceptable;
}

}  // namespace lottery::qt
