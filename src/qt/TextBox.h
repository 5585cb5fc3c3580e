#pragma once
// The multi-line participant box: a plain text edit with a vertical scroll bar and no length
// limit. Characters GBK cannot hold are refused as they are typed or pasted.
#include <QPlainTextEdit>
#include <functional>
#include <optional>

namespace lottery::qt {

class TextBox : public QPlainTextEdit {
  public:
    explicit TextBox(QWidget* parent);
    // Filling the box costs about a quarter second for 100,000 lines: while it is hidden,
    // as the configuration window is from the start, the text waits until it is shown.
    void SetProgramText(const QString& text);
    // Called after each edit by the operator, not after SetProgramText.
    std::function<void()> onEdited;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // True, after telling the operator, when text holds characters GBK cannot.
    bool Refuse(const QString& text);
    void Fill(const QString& text);
    bool programmatic_ = false;
    std::optional<QString> pending_;
};

}  // namespace lottery::qt
