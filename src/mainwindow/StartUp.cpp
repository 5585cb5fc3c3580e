#include "mainwindow/StartUp.h"

#include <string>

#include "designs/Controls.h"
#include "export/WinnersExport.h"
#include "mainwindow/ScreenChoice.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

StartUp::StartUp(Model& model, Services& services, Settings& settings, MainState& main,
                 ConfigWindow& config, DrawEngine& engine)
    : model_(model),
      services_(services),
      main_(main),
      config_(config),
      engine_(engine),
      settings_(settings),
      hint_(model, settings) {}

void StartUp::Connect() {
    model_.On(TopBarTimer(), Event::Tick, [this] { TopBarTick(); });
}

void StartUp::Create() {
    const ControlRef picture = StagePicture();
    const ControlRef topBar = TopBar();
    model_.SetPeriod(TopBarTimer(), 10);

    // A save of the winners cut short once its files were written goes in place first; then
    // a settings write cut short by a kill or a power cut left its temporary file here.
    WinnersExport::FinishSaving(services_);
    RemoveLeftoverTempFiles(settings_.Folder());
    config_.Create();
    main_.dragFollowEnabled = true;
    model_.Focus(MainWindowRef());

    const std::string picturePath = settings_.Read("背景图");
    if (!picturePath.empty()) {
        model_.SetPicture(picture, ReadFileBytes(picturePath));
    }
    const std::string music = settings_.Read("背景音");
    main_.backgroundMusicPath =
        !music.empty() ? music
                       : JoinPath(JoinPath(services_.RunDirectory(), "Sound"), "背景音乐2.wav"_gbk);
    services_.PlaySound(main_.backgroundMusicPath, true);

    const std::vector<ScreenInfo> screens = services_.Screens();
    if (const ScreenInfo* screen = ChooseScreen(screens, settings_.Screen())) {
        main_.screen = screen->name;
        services_.UseScreen(screen->name);
    }
    // The window is the stage the places are measured on; the view scales it to the screen.
    // Places stored without a stage size were made for the screen they are shown on.
    const Size stage = settings_.StageSize().value_or(services_.ScreenSize());
    model_.Move(MainWindowRef(), 0, 0, stage.width, stage.height);
    model_.SetWindowState(MainWindowRef(), WindowState::Normal);
    model_.Move(picture, 0, 0, stage.width, stage.height);
    model_.Move(topBar, 0, 0, stage.width);
    hint_.Create(stage.width);

    for (const ControlRef& control : DraggableControls()) {
        const auto x = RealToInteger(TextToNumber(settings_.Read(control.control + "x")));
        const auto y = RealToInteger(TextToNumber(settings_.Read(control.control + "y")));
        model_.Move(control, static_cast<int>(x), static_cast<int>(y));
    }

    services_.RollRng().Seed();

    config_.ShowTitles();

    engine_.ReadyForANewDraw();
    engine_.TakeRosterAtStart();
}

void StartUp::TopBarTick() {
    const ControlRef topBar = TopBar();
    if (services_.MousePosition().y < 10) {
        model_.Move(topBar, std::nullopt, 0);
        hint_.BarOpened();
    }
    if (services_.MousePosition().y > 20) {
        model_.Move(topBar, std::nullopt, -model_.At(topBar).height);
    }
}

}  // namespace lottery
