#include "qt/TextBox.h"

#include <QKeyEvent>
#include <QMimeData>

#include "platform/Text.h"
#include "qt/GbkInput.h"
#include "qt/QtText.h"

namespace lottery::qt {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (programmatic_ || !onEdited) {
            return;
        }
        std::string shown = toPlainText().toStdString();
        if (auto gbk = EditedText(gbk_, shown_, shown)) {
            gbk_ = std::move(*gbk);
            shown_ = std::move(shown);
            onEdited(gbk_);
        }
    });
}

void TextBox::SetProgramText(const std::string& gbk) {
    if (isVisible()) {
        pending_.reset();
        Fill(gbk);
    } else {
        pending_ = gbk;
    }
}

void TextBox::showEvent(QShowEvent* event) {
    if (pending_) {
        Fill(*pending_);
        pending_.reset();
    }
    QPlainTextEdit::showEvent(event);
}

void TextBox::Fill(const std::string& gbk) {
    programmatic_ = true;
    // setPlainText keeps one undo step per line on a large text; the program's text is not
    // something to undo anyway.
    setUndoRedoEnabled(false);
    setPlainText(DisplayText(gbk));
    setUndoRedoEnabled(true);
    programmatic_ = false;
    gbk_ = gbk;
    shown_ = toPlainText().toStdString();
}

bool TextBox::Refuse(const QString& text) {
    Admitted refused;
    refused.foreign = ForeignCharacters(text);
    if (refused.foreign.isEmpty()) {
        return false;
    }
    ShowRefusal(this, refused, 0);
    return true;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (!event->text().isEmpty() && Refuse(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && Refuse(event->commitString())) {
        QInputMethodEvent kept(event->preeditString(), event->attributes());
        kept.setCommitString(QString(), event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&kept);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) {
        return;
    }
    const QString text = source->text();
    const QString foreign = ForeignCharacters(text);
    if (foreign.isEmpty()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Keep the rest of a pasted list; leave out only what cannot be stored, and say so.
    Refuse(foreign);
    insertPlainText(WithoutCharacters(text, foreign));
}

}  // namespace lottery::qt
