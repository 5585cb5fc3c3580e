#pragma once
// The window "奖项设置": the evening's prizes in the order they are drawn, edited in a list
// with their names, counts and presses, the classic plans as presets, and saving them as the
// settings file's programme, which the next draw draws.
#include <functional>

#include "engine/DrawSession.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/ProgrammeEditor.h"
#include "settings/Settings.h"

namespace lottery {

class ProgrammeWindow {
  public:
    ProgrammeWindow(Model& model, Services& services, Settings& settings, DrawSession& state);
    void Connect();
    // Shows the window with what the next draw draws: the stored programme, else the plan of
    // the prize boxes. A window open already keeps its edits and comes to the front.
    void Open();

    // Told after the programme was stored or removed.
    std::function<void()> onStored;

  private:
    void ShowList();
    void ShowSelected();
    void Select();
    // The prize the three boxes describe.
    ProgrammePrize Typed() const;
    // Says why an operation was refused, if it was, and shows the list.
    void Done(const std::string& refusal);
    void ChoosePreset();
    // False, with the reason said, while a draw is under way.
    bool MayChange();
    bool Save();
    void UseClassicPlan();
    // Whether the window may close; asks about changes not saved.
    bool Close();
    bool Unsaved() const;

    Model& model_;
    Services& services_;
    Settings& settings_;
    DrawSession& state_;
    ProgrammeEditor editor_;
};

}  // namespace lottery
