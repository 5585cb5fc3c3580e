#pragma once
// A top-level window of the model. Closing asks the program; Esc asks to close the
// configuration window as its close box would.
#include <QWidget>
#include <functional>

namespace lottery::qt {

class WindowWidget : public QWidget {
  public:
    WindowWidget(QWidget* owner, bool escCloses);
    // False keeps the window open.
    std::function<bool()> onCloseRequest;
    // The window's minimised or maximised state changed, by the window system or the program.
    std::function<void()> onStateChanged;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool escCloses_;
};

}  // namespace lottery::qt
