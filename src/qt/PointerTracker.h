#pragma once
// The pointer's screen position without asking the X server on every read: the top-bar
// timer reads it twice every 10 ms, and each question is a round trip that costs more than
// the rest of the tick. While the pointer is over one of our windows, its mouse events keep
// the answer current and the server is asked only twice a second, in case an event was
// missed; elsewhere an answer is used for 30 ms.
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

namespace lottery::qt {

class PointerTracker : public QObject {
  public:
    PointerTracker();
    ~PointerTracker() override;
    QPoint Position();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPoint position_;
    QElapsedTimer age_;  // invalid until the first answer
    bool inside_ = false;
};

}  // namespace lottery::qt
