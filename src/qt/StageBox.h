#pragma once
// Boxes over the draw screen. The whole hall reads them from a projector: no window-manager
// frame, the stage's dark red panel with its gold border, the title as a heading inside, the
// box centred on the draw screen, and a default button that stands out from the back of the
// hall and is what Enter chooses wherever the keyboard focus is.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QString>

class QLabel;
class QPushButton;

namespace lottery::qt {

// The colours and letters of a box over the draw screen, for the dialog class `dialog`,
// grown by `scale` for its screen.
QString StageBoxStyle(const char* dialog, qreal scale);

// Dresses `box` for the draw screen: frameless, in the stage's style (StageBoxStyle for the
// box's class), `heading` shown at its top, every button
// plain but `defaultButton`, which Enter and the keypad Enter choose however the focus moves.
// `message` is the label of the box's text: the box opens with the keyboard on it, nothing
// selected, and there a presenter remote's keys (Space, Page Down, →, ↓) choose
// `defaultButton` as Enter does; a click on the heading reaches it too, so that a click into
// the top of the box and Ctrl+A, Ctrl+C copy the message as in any box.
void DressForStage(QDialog& box, const QString& heading, QPushButton* defaultButton,
                   QLabel* message, qreal scale);

// True for a box dressed for the draw screen: a box over it belongs there too.
bool IsStageBox(const QWidget* widget);

// Where a box of `size` stands centred on `screen`, kept on it when it is larger.
QPoint CentredOn(const QRect& screen, QSize size);

// A dialog that, once given a screen, shows centred on it: the window manager and Qt would
// otherwise put it over its parent, or on the screen of the pointer when it has none.
template <class Dialog>
class CentredBox : public Dialog {
  public:
    using Dialog::Dialog;
    void CentreOn(QScreen* screen) { screen_ = screen; }

  protected:
    void showEvent(QShowEvent* event) override {
        // After the dialog's own: a message box takes its final size in there.
        Dialog::showEvent(event);
        Widen();
        if (screen_ != nullptr && !event->spontaneous()) {
            this->move(CentredOn(screen_->geometry(), this->size()));
        }
    }

    bool event(QEvent* event) override {
        const bool done = Dialog::event(event);
        // A message box takes a width of its own choosing (at most 1000 pixels) at each
        // layout request: after it, buttons in the stage's letters get what they need.
        if (event->type() == QEvent::LayoutRequest) {
            Widen();
        }
        return done;
    }

  private:
    void Widen() {
        auto* buttons = this->template findChild<QDialogButtonBox*>();
        if (buttons == nullptr || widening_) {
            return;
        }
        widening_ = true;
        if (QLayout* layout = this->layout()) {
            layout->activate();
        }
        if (const int missing = buttons->sizeHint().width() - buttons->width(); missing > 0) {
            this->setFixedWidth(this->width() + missing);
            if (screen_ != nullptr && this->isVisible()) {
                this->move(CentredOn(screen_->geometry(), this->size()));
            }
        }
        widening_ = false;
    }

    QPointer<QScreen> screen_;
    bool widening_ = false;
};

}  // namespace lottery::qt
