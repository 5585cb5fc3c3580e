#pragma once
// The main window's first painted frame: what waits for it, and how a paint is told.
#include <QObject>
#include <functional>

class QEvent;
class QWidget;

namespace lottery::qt {

class View;

// The window a widget paints into, for a paint event; nullptr for any other event. A window
// whose every pixel a child paints gets no paint event of its own.
QWidget* PaintedWindow(QObject* watched, const QEvent* event);

// Makes the shown window's backing store at the window's size now and maps its memory in
// one go, rather than a page at a time as the first frame paints into it: at 1920 x 1080
// that is two thousand page faults fewer on the first frame's path.
void PrepareBackingStore(QWidget* window);

// Runs `then` once the main window's first frame is painted, the work the stage does not
// need to show. A window manager that never shows the window holds it up for a second at
// most after the window is shown.
class AfterFirstFrame : public QObject {
  public:
    AfterFirstFrame(const View& view, std::function<void()> then);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Run();
    const View& view_;
    std::function<void()> then_;
    bool queued_ = false;
    bool done_ = false;
};

}  // namespace lottery::qt
