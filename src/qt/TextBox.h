#pragma once
// The multi-line participant box: a plain text edit with a vertical scroll bar and no length
// limit. Characters GBK cannot hold are refused as they are typed or pasted.
#include <QPlainTextEdit>
#include <functional>

namespace lottery::qt {

class TextBox : public QPlainTextEdit {
  public:
    explicit TextBox(QWidget* parent);
    void SetProgramText(const QString& text);
    // Called after each edit by the operator, not after SetProgramText.
    std::function<void()> onEdited;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // True, after telling the operator, when text holds characters GBK cannot.
    bool Refuse(const QString& text);
    bool programmatic_ = false;
};

}  // namespace lottery::qt
