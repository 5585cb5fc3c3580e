/*
 * Connects the main window's top-bar buttons, the stage's right-click, the popup-menu items and
 * the window-close request to handlers on the Model. The handlers do their work through Services,
 * Settings and the shared MainState. Connect must run before events arrive. Minimising, exiting
 * and closing all pass through ConfirmLeaving, which asks the operator only while the DrawSession
 * reports a draw under way or busy. The screens submenu is rebuilt by OfferScreens each time the
 * menu pops up, and ChooseScreen indexes the list it stored. The sound and always-on-top toggles
 * keep their state in their own button captions rather than in a field.
 */
#include "mainwindow/Commands.h"

#include <functional>
#include <utility>

#include "designs/Controls.h"
#include "engine/DrawEngine.h"
#include "mainwindow/ScreenChoice.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {
// The caption shown names what the next click does: while kSoundOff is shown, music is meant to be
// playing.
const char* const kSoundOff = "关闭音效";
const char* const kSoundOn = "开启音效";
const char* const kContact = "技术支持：support@cuixiao-studio.example";
}  // namespace

// All six are kept by reference, so each must outlive this object.
Commands::Commands(Model& model, Services& services, Settings& settings, MainState& main,
                   const DrawSession& draw, WinnersExport& winners)
    : model_(model),
      services_(services),
      main_(main),
      draw_(draw),
      winners_(winners),
      settings_(settings) {}

void Commands::Save() {
    // With no beforeSave hook the board is always saved; with one, a false answer skips the save.
    if (!beforeSave || beforeSave()) {
        winners_.Save();
    }
}

void Commands::Connect() {
    auto on = [this](const ControlRef& control, Event event, std::function<void()> action) {
        model_.On(control, event, std::move(action));
    };
    on(SettingsButton(), Event::Click, [this] { ShowConfigWindow(); });
    on(SaveButton(), Event::Click, [this] { Save(); });
    on(SoundButton(), Event::Click, [this] { ToggleSound(); });
    on(MinimiseButton(), Event::Click, [this] { MinimiseAndSilence(); });
    on(AboutButton(), Event::Click, [this] { About(); });
    on(TopMostButton(), Event::Click, [this] { ToggleTopMost(); });
    on(SmallWindowButton(), Event::Click, [this] {
        // Focus returns to the stage picture whether or not the operator confirmed.
        if (ConfirmLeaving("最小化", "最小化")) {
            Minimise();
        }
        model_.Focus(StagePicture());
    });
    on(CloseButton(), Event::Click, [this] {
        model_.Focus(StagePicture());
        Exit();
    });
    on(StagePicture(), Event::RightRelease, [this] { PopupMenu(); });
    // The proof panel is part of the background, and where the operator turns to type the
    // outside value; a notice on the stage is part of it too.
    for (const ControlRef& part :
         {ProofFrame(), ProofText(), ProofCode(), NoticeFrame(), NoticeText()}) {
        on(part, Event::RightRelease, [this] { PopupMenu(); });
    }
    on(BoardTabs(), Event::TabChanged, [this] { TabChanged(); });

    on(BasicSettingsItem(), Event::Selected, [this] { ShowConfigWindow(); });
    on(SaveWinnersItem(), Event::Selected, [this] { Save(); });
    on(BackgroundMusicItem(), Event::Selected, [this] { ChooseBackgroundMusic(); });
    on(BackgroundPictureItem(), Event::Selected, [this] { ChooseBackgroundPicture(); });
    on(MinimiseItem(), Event::Selected, [this] {
        if (ConfirmLeaving("最小化", "最小化")) {
            Minimise();
        }
    });
    on(ExitItem(), Event::Selected, [this] { Exit(); });
    // Closed by the window system (Alt+F4): the same question as the exit command.
    model_.OnCanClose(kMainWindow, [this] { return ConfirmLeaving("退出程序", "退出"); });
    // Each fixed screen item captures its own k, which indexes offered_ as listed at the last
    // popup.
    for (int k = 0; k < kScreenItems; ++k) {
        model_.On(ScreenItem(k), Event::Selected,
                  [this, k] { ChooseScreen(static_cast<std::size_t>(k)); });
    }
}

bool Commands::ConfirmLeaving(const char* action, const char* button) {
    // Leaving is allowed without a question when no draw is under way and nothing is busy.
    if (!draw_.Underway() && draw_.busy == 0) {
        return true;
    }
    // Only the first choice, the action's own button, returns true; 取消 or any other answer keeps
    // the window.
    return services_.Ask("抽奖正在进行中（已抽完第"_gbk + NumberToText(draw_.stage) +
                             "轮）。确定要"_gbk + Utf8ToGbk(action) +
                             "吗？\r\n已抽出的中奖者保存在抽奖记录中，程序下次启动时可以恢复。"_gbk,
                         {Utf8ToGbk(button), "取消"_gbk}, 1, "确认"_gbk) == 0;
}

void Commands::Exit() {
    if (ConfirmLeaving("退出程序", "退出")) {
        services_.Exit(0);
    }
}

void Commands::ShowConfigWindow() {
    model_.SetVisible(ConfigWindowRef(), true);
    // Already shown but covered: bring it to the front.
    model_.Focus(ConfigWindowRef());
}

void Commands::ToggleSound() {
    const ControlRef button = SoundButton();
    // Captions are stored as GBK, so the constant is converted before comparing.
    if (model_.Caption(button) == Utf8ToGbk(kSoundOff)) {
        model_.SetCaption(button, Utf8ToGbk(kSoundOn));
        services_.StopAllSounds();
    } else {
        model_.SetCaption(button, Utf8ToGbk(kSoundOff));
        // The music restarts from the path in MainState and loops.
        services_.PlaySound(main_.backgroundMusicPath, true);
    }
}

void Commands::MinimiseAndSilence() {
    if (!ConfirmLeaving("最小化", "最小化")) {
        return;
    }
    Minimise();
    // The caption is set to 开启音效 so that the next click of the sound button plays the music again,
    // matching the silence.
    model_.SetCaption(SoundButton(), Utf8ToGbk(kSoundOn));
    services_.StopAllSounds();
}

void Commands::Minimise() {
    model_.SetWindowState(MainWindowRef(), WindowState::Minimised);
}

void Commands::About() {
    // Installed, the settings are not beside the program; the operator has to find them.
    const std::string where = JoinPath(services_.RunDirectory(), "date");
    services_.MessageBox(
        "翠鸮软件工作室 "_gbk + Utf8ToGbk(kContact) + "\r\n设置保存在："_gbk + where +
            "\r\n\r\n翻页笔或键盘：空格、回车、PageDown、→、↓ 开始或继续抽奖。"
            "\r\n中奖者不在场：双击奖位上的名字可以为该奖位重新抽取。"
            "\r\n每位中奖者都即时记在 date/抽奖记录.txt，程序意外退出后下次启动可以恢复。"_gbk,
        kIconInformation, "翠鸮抽奖系统V"_gbk + LUCKYDRAW_VERSION + "版本"_gbk);
}

void Commands::ToggleTopMost() {
    const ControlRef button = TopMostButton();
    // The caption "i" means on top now; the click flips the window, and the caption and hint are
    // set to describe the new state.
    const bool onTop = model_.Caption(button) == "i";
    model_.SetTopMost(MainWindowRef(), !onTop);
    model_.SetCaption(button, onTop ? "h" : "i");
    model_.SetHint(button, onTop ? "打开总在最前"_gbk : "关闭总在最前"_gbk);
    model_.Focus(StagePicture());
}

void Commands::PopupMenu() {
    OfferScreens();
    const Point mouse = services_.MousePosition();
    // The menu opens three pixels right of and below the pointer.
    services_.PopupMenu(SettingsMenu(), {mouse.x + 3, mouse.y + 3});
}

void Commands::OfferScreens() {
    // Rebuilt at each popup so screens attached or removed since the last one are seen; beyond
    // kScreenItems, screens are not offered.
    offered_ = services_.Screens();
    if (offered_.size() > static_cast<std::size_t>(kScreenItems)) {
        offered_.resize(kScreenItems);
    }
    // With one screen there is nothing to choose, so the submenu is hidden.
    model_.SetVisible(ScreensMenu(), offered_.size() > 1);
    for (int k = 0; k < kScreenItems; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const bool offered = index < offered_.size();
        model_.SetVisible(ScreenItem(k), offered);
        if (offered) {
            // Items are numbered from 1; the screen named in MainState is checked.
            model_.SetCaption(ScreenItem(k), ScreenCaption(k + 1, offered_[index]));
            model_.SetChecked(ScreenItem(k), offered_[index].name == main_.screen);
        }
    }
}

// The draw moves to the chosen screen at once and starts there next time. The stage goes
// with it unchanged, so the places keep their look on a screen of another size.
void Commands::ChooseScreen(std::size_t index) {
    // Ignores an item whose index lies past the screens listed at the last popup.
    if (index >= offered_.size()) {
        return;
    }
    const std::string name = offered_[index].name;
    // The stage size is written only once, from the window's current size, so the stage keeps that
    // size on every later screen.
    if (!settings_.StageSize()) {
        const Control& stage = model_.At(MainWindowRef());
        settings_.WriteStageSize({stage.width, stage.height});
    }
    settings_.WriteScreen(name);
    main_.screen = name;
    services_.UseScreen(name);
}

std::optional<std::string> Commands::ChooseFile(const ControlRef& dialog) {
    if (!services_.OpenFileDialog(dialog)) {
        return std::nullopt;
    }
    // The path is read from the dialog control after the open dialog has been accepted.
    return model_.At(dialog).fileName;
}

void Commands::ChooseBackgroundPicture() {
    const auto path = ChooseFile(PictureDialog());
    if (!path) {
        return;
    }
    // The picture changes at once and its path is written under the 背景图 setting.
    model_.SetPicture(StagePicture(), ReadFileBytes(*path));
    settings_.Write("背景图", *path);
}

void Commands::ChooseBackgroundMusic() {
    const auto path = ChooseFile(MusicDialog());
    if (!path) {
        return;
    }
    main_.backgroundMusicPath = *path;
    settings_.Write("背景音", *path);
    // Whatever is playing stops before the chosen music starts looping.
    services_.StopAllSounds();
    services_.PlaySound(main_.backgroundMusicPath, true);
}

void Commands::TabChanged() {
    // The first-prize heading is visible only while the board's first page (index 0) is shown.
    model_.SetVisible(PrizeHeading(Prize::First), model_.At(BoardTabs()).currentPage == 0);
}

}  // namespace lottery
