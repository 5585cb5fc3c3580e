#pragma once
// The configuration window's logic: creation, prize counts, display mode, sound pickers,
// titles, download pages, close. The participant list's files are ParticipantFiles, the
// prize programme's window ProgrammeWindow.
#include <functional>

#include "engine/DrawSession.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/ParticipantFiles.h"
#include "settings/ProgrammeWindow.h"
#include "settings/Settings.h"

namespace lottery {

class ConfigWindow {
  public:
    ConfigWindow(Model& model, Services& services, Settings& settings, DrawSession& state);
    void Connect();
    // The window's creation handler.
    void Create();
    // The main window's three title labels from the settings file; this year's where the
    // year line or the winners title was never stored.
    void ShowTitles();

    // Told when the prizes the next draw draws have changed: a prize box, or the programme
    // stored or removed.
    std::function<void()> onPrizesChanged;

    // Rows of the window's prize-box and sound-picker tables.
    struct PrizeBox;
    struct SoundPicker;

  private:
    void ApplyPrize(const PrizeBox& box, int index);
    void ChoosePrize(const PrizeBox& box);
    void ShowWinnerCount();
    // The prize boxes give the plan only while no programme is stored.
    void ShowPrizeBoxesInUse();
    void ChooseMode(DisplayMode mode);
    void CheckMode(DisplayMode mode);
    void PickSound(const SoundPicker& picker);
    void Confirm();
    void RestoreTitles();
    // Opens the free picture and sound sites, or names them when no browser starts.
    void OpenDownloadPages();

    Model& model_;
    Services& services_;
    DrawSession& state_;
    Settings& settings_;
    ParticipantFiles participants_;
    ProgrammeWindow programme_;
};

}  // namespace lottery
