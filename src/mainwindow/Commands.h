#pragma once
// The main window's top-bar buttons, its popup menu and its minor events.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/DrawSession.h"
#include "export/WinnersExport.h"
#include "mainwindow/MainState.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/Settings.h"

namespace lottery {

class Commands {
  public:
    Commands(Model& model, Services& services, Settings& settings, MainState& main,
             const DrawSession& draw, WinnersExport& winners);
    // The reset button belongs to the draw engine and is connected there.
    void Connect();
    // Asked before 保存 writes the board: false when there is nothing to save now.
    std::function<bool()> beforeSave;

  private:
    void Save();
    void ShowConfigWindow();
    // Driven by its own caption: "关闭音效" while the music is meant to play.
    void ToggleSound();
    void MinimiseAndSilence();
    void Minimise();
    void About();
    // Driven by its own caption: "i" while on top.
    void ToggleTopMost();
    void PopupMenu();
    // The screens item of the menu lists the attached screens when there are several.
    void OfferScreens();
    void ChooseScreen(std::size_t index);
    void ChooseBackgroundPicture();
    void ChooseBackgroundMusic();
    void TabChanged();
    // While a draw is under way, asks before the window goes away; true to go on.
    bool ConfirmLeaving(const char* action, const char* button);
    void Exit();
    // Shows an open dialog of the main window: the chosen path, or none when cancelled.
    std::optional<std::string> ChooseFile(const ControlRef& dialog);

    Model& model_;
    Services& services_;
    MainState& main_;
    const DrawSession& draw_;
    WinnersExport& winners_;
    Settings& settings_;
    std::vector<ScreenInfo> offered_;  // the screens the menu listed, in its order
};

}  // namespace lottery
