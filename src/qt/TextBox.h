#pragma once
// The multi-line participant box: a plain text edit with a vertical scroll bar and no length
// limit. Characters GBK cannot hold are refused as they are typed or pasted.
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>

namespace lottery::qt {

class TextBox : public QPlainTextEdit {
  public:
    explicit TextBox(QWidget* parent);
    // Filling the box costs about a quarter second for 100,000 lines: while it is hidden,
    // as the configuration window is from the start, the text waits until it is shown.
    void SetProgramText(const std::string& gbk);
    // Called after each edit by the operator, not after SetProgramText, with the box's new
    // GBK text (CRLF). Lines the edit did not touch keep their bytes, also bytes that could
    // not be shown.
    std::function<void(std::string)> onEdited;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // True, after telling the operator, when text holds characters GBK cannot.
    bool Refuse(const QString& text);
    void Fill(const std::string& gbk);
    bool programmatic_ = false;
    std::optional<std::string> pending_;
    std::string gbk_;    // the text as the program holds it
    std::string shown_;  // what the box showed of it, UTF-8 with LF
};

}  // namespace lottery::qt
