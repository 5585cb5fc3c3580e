#include "mainwindow/Dragging.h"

#include "designs/Controls.h"
#include "platform/Text.h"

namespace lottery {

namespace {

const int kFollowPeriod = 100;

}  // namespace

Dragging::Dragging(Model& model, Services& services, Settings& settings, MainState& main)
    : model_(model), services_(services), main_(main), settings_(settings) {}

void Dragging::Connect() {
    for (const ControlRef& control : DraggableControls()) {
        model_.On(control, Event::RightPress,
                  [this, control] { model_.SetPeriod(FollowTimer(control), kFollowPeriod); });
        model_.On(FollowTimer(control), Event::Tick, [this, control] { Follow(control); });
        model_.On(control, Event::RightRelease, [this, control] { Release(control); });
    }
}

void Dragging::Follow(const ControlRef& control) {
    if (!main_.dragFollowEnabled) {
        return;
    }
    const Point p = services_.MousePosition();
    // The board hangs a little lower under the pointer than the rest.
    const int top = control == BoardFrame() ? p.y - 5 : p.y - 10;
    model_.Move(control, p.x - 10, top);
}

// Stores where the pointer is now, not where the control last followed to; the control
// itself stays put until the next start.
void Dragging::Release(const ControlRef& control) {
    model_.SetPeriod(FollowTimer(control), 0);
    const Point p = services_.MousePosition();
    // The positions file keys each place by the control's name.
    settings_.Write(control.control + "x", NumberToText(p.x - 10));
    settings_.Write(control.control + "y", NumberToText(p.y - 10));
    // From now on the places belong to this stage, whatever screen shows them next.
    if (!settings_.StageSize()) {
        const Control& stage = model_.At(MainWindowRef());
        settings_.WriteStageSize({stage.width, stage.height});
    }
    if (control == BoardFrame()) {
        model_.Redraw(control);
    }
}

}  // namespace lottery
