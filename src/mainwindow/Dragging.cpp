#include "mainwindow/Dragging.h"

#include "mainwindow/MainWindowDesign.h"
#include "mainwindow/StartUp.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Each control follows the pointer on its own timer while the right button is held.
ControlRef FollowTimer(const std::string& control) {
    return {kMainWindow, "时钟1_" + control};
}

const char* const kBoard = "外形框1";
const int kFollowPeriod = 100;

}  // namespace

Dragging::Dragging(Model& model, Services& services, MainState& main)
    : model_(model), services_(services), main_(main), settings_(services) {}

void Dragging::Connect() {
    for (const char* name : kDraggable) {
        const std::string control = name;
        model_.On(Main(name), Event::RightPress,
                  [this, control] { model_.SetPeriod(FollowTimer(control), kFollowPeriod); });
        model_.On(FollowTimer(control), Event::Tick, [this, control] { Follow(control); });
        model_.On(Main(name), Event::RightRelease, [this, control] { Release(control); });
    }
}

void Dragging::Follow(const std::string& control) {
    if (!main_.dragFollowEnabled) {
        return;
    }
    const Point p = services_.MousePosition();
    // The board hangs a little lower under the pointer than the rest.
    const int top = control == kBoard ? p.y - 5 : p.y - 10;
    model_.Move({kMainWindow, control}, p.x - 10, top);
}

// Stores where the pointer is now, not where the control last followed to; the control
// itself stays put until the next start.
void Dragging::Release(const std::string& control) {
    model_.SetPeriod(FollowTimer(control), 0);
    const Point p = services_.MousePosition();
    settings_.Write(control + "x", NumberToText(p.x - 10));
    settings_.Write(control + "y", NumberToText(p.y - 10));
    // From now on the places belong to this stage, whatever screen shows them next.
    if (!settings_.StageSize()) {
        const Control& stage = model_.At(MainWindowRef());
        settings_.WriteStageSize({stage.width, stage.height});
    }
    if (control == kBoard) {
        model_.Redraw({kMainWindow, control});
    }
}

}  // namespace lottery
