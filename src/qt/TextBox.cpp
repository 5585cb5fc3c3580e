#include "qt/TextBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <utility>

#include "platform/Text.h"
#include "qt/GbkInput.h"
#include "qt/QtText.h"

namespace lottery::qt {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A participant is one line: it never wraps, and a long one scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(true);
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] { FillSlice(); });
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

void TextBox::SetProgramText(std::function<const std::string&()> text) {
    if (isVisible()) {
        pending_ = nullptr;
        Fill(text());
    } else {
        pending_ = std::move(text);
    }
}

void TextBox::showEvent(QShowEvent* event) {
    if (pending_) {
        Fill(std::exchange(pending_, nullptr)());
    }
    QPlainTextEdit::showEvent(event);
}

namespace {

// Characters of a first fill and of each later slice: about 20 ms of Qt's work.
constexpr qsizetype kSliceChars = 200000;

bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The text as shown: each line longer than the limit cut to its beginning and a mark.
// Returns the text itself, not a copy, when no line is that long.
QString Shown(const QString& text, bool& cut) {
    cut = false;
    const qsizetype limit = TextBox::kLongestShownLine;
    qsizetype lineStart = 0;
    QString shown;
    qsizetype copied = 0;
    const QChar* data = text.constData();
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsBreak(data[i])) {
            continue;
        }
        if (i - lineStart > limit) {
            shown.append(QStringView(text).mid(copied, lineStart + limit - copied));
            shown.append(QStringLiteral(" …（此行共 %1 个字符，只显示开头）").arg(i - lineStart));
            copied = i;
            cut = true;
        }
        lineStart = i + 1;
    }
    if (!cut) {
        return text;
    }
    shown.append(QStringView(text).mid(copied));
    return shown;
}

// Up to about `chars` characters from `from`, ending just after a line break when one is
// near, so that no slice splits a line.
qsizetype SliceEnd(const QString& text, qsizetype from, qsizetype chars) {
    if (text.size() - from <= chars) {
        return text.size();
    }
    const qsizetype end = from + chars;
    for (qsizetype i = end; i > from; --i) {
        if (IsBreak(text[i - 1])) {
            return i;
        }
    }
    return end;
}

}  // namespace

void TextBox::Fill(const std::string& gbk) {
    slices_.stop();
    rest_.clear();
    if (!holding_) {
        ownReadOnly_ = isReadOnly();
        holding_ = true;
    }
    programmatic_ = true;
    gbk_ = gbk;
    // setPlainText keeps one undo step per line on a large text; the program's text is not
    // something to undo anyway.
    setUndoRedoEnabled(false);
    const QString shown = Shown(DisplayText(gbk), cut_);
    const qsizetype first = SliceEnd(shown, 0, kSliceChars);
    if (first == shown.size()) {
        setPlainText(shown);
        FillDone();
        return;
    }
    setReadOnly(true);
    setPlainText(shown.left(first));
    rest_ = shown;
    restAt_ = first;
    slices_.start();
}

void TextBox::FillSlice() {
    const qsizetype end = SliceEnd(rest_, restAt_, kSliceChars);
    QTextCursor at(document());
    at.movePosition(QTextCursor::End);
    at.insertText(rest_.sliced(restAt_, end - restAt_));
    restAt_ = end;
    if (restAt_ == rest_.size()) {
        rest_.clear();
        slices_.stop();
        FillDone();
    }
}

void TextBox::FillDone() {
    setUndoRedoEnabled(true);
    programmatic_ = false;
    setReadOnly(ownReadOnly_ || cut_);
    holding_ = cut_;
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
