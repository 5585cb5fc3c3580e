#pragma once
// The multi-line participant box: a plain text edit with a vertical scroll bar and no length
// limit. Characters GBK cannot hold are refused as they are typed or pasted.
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <string>

namespace lottery::qt {

class TextBox : public QPlainTextEdit {
  public:
    explicit TextBox(QWidget* parent);
    // Filling the box costs about a quarter second for 100,000 lines: while it is hidden,
    // as the configuration window is from the start, the text waits until it is shown.
    // A long text goes in by slices between events, the box read-only until it is all in,
    // so that the window opens at once whatever the list.
    // `text` reads the program's text (GBK) when the box fills, so that a hidden box holds
    // no copy of a list of megabytes; it must stay valid while the box lives.
    void SetProgramText(std::function<const std::string&()> text);
    // Lines never wrap; a line longer than this many characters shows only its beginning
    // (Qt lays out a whole line at once, a second for every few megabytes), and the box
    // is then read-only, so that the list behind it stays exactly as it is.
    static constexpr qsizetype kLongestShownLine = 10000;
    bool Filling() const { return !rest_.isEmpty(); }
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
    void FillSlice();
    void FillDone();
    bool programmatic_ = false;
    std::function<const std::string&()> pending_;  // the text to fill in once shown
    std::string gbk_;                              // the text as the program holds it
    std::string shown_;                            // what the box showed of it, UTF-8 with LF
    QString rest_;  // the text as shown, of which what lies from restAt_ on is still to go in
    qsizetype restAt_ = 0;
    QTimer slices_;
    bool cut_ = false;          // a long line shows only its beginning
    bool ownReadOnly_ = false;  // as designed, while the box holds it read-only
    bool holding_ = false;
};

}  // namespace lottery::qt
