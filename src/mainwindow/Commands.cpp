#include "mainwindow/Commands.h"

#include <functional>
#include <utility>

#include "engine/DrawEngine.h"
#include "mainwindow/MainWindowDesign.h"
#include "mainwindow/ScreenChoice.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "settings/ConfigWindowDesign.h"

namespace lottery {

namespace {
const char* const kSoundOff = "关闭音效";
const char* const kSoundOn = "开启音效";
const char* const kContact = "技术支持：support@cuixiao-studio.example";
}  // namespace

Commands::Commands(Model& model, Services& services, MainState& main, const DrawState& draw,
                   WinnersExport& winners)
    : model_(model),
      services_(services),
      main_(main),
      draw_(draw),
      winners_(winners),
      settings_(services) {}

void Commands::Connect() {
    auto on = [this](const char* control, Event event, std::function<void()> action) {
        model_.On(Main(control), event, std::move(action));
    };
    on("超级按钮3", Event::Click, [this] { ShowConfigWindow(); });
    on("超级按钮4", Event::Click, [this] { winners_.Save(); });
    on("超级按钮1", Event::Click, [this] { ToggleSound(); });
    on("超级按钮2", Event::Click, [this] { MinimiseAndSilence(); });
    on("超级按钮10", Event::Click, [this] { About(); });
    on("最前显示", Event::Click, [this] { ToggleTopMost(); });
    on("超级按钮6", Event::Click, [this] {
        if (ConfirmLeaving("最小化", "最小化")) {
            Minimise();
        }
        model_.Focus(Main("图片框1"));
    });
    on("超级按钮7", Event::Click, [this] {
        model_.Focus(Main("图片框1"));
        Exit();
    });
    on("图片框1", Event::RightRelease, [this] { PopupMenu(); });
    // The proof panel is part of the background, and where the operator turns to type the
    // outside value.
    for (const char* part : {kProofFrame, kProofText, kProofCode}) {
        on(part, Event::RightRelease, [this] { PopupMenu(); });
    }
    on("选择夹1", Event::TabChanged, [this] { TabChanged(); });

    on("基本设置", Event::Selected, [this] { ShowConfigWindow(); });
    on("保存中奖", Event::Selected, [this] { winners_.Save(); });
    on("背景音乐", Event::Selected, [this] { ChooseBackgroundMusic(); });
    on("背景图片", Event::Selected, [this] { ChooseBackgroundPicture(); });
    on("最小化", Event::Selected, [this] {
        if (ConfirmLeaving("最小化", "最小化")) {
            Minimise();
        }
    });
    on("退出软件", Event::Selected, [this] { Exit(); });
    // Closed by the window system (Alt+F4): the same question as the exit command.
    model_.OnCanClose(kMainWindow, [this] { return ConfirmLeaving("退出程序", "退出"); });
    for (int k = 0; k < kScreenItems; ++k) {
        model_.On(ScreenItem(k), Event::Selected,
                  [this, k] { ChooseScreen(static_cast<std::size_t>(k)); });
    }
}

bool Commands::ConfirmLeaving(const char* action, const char* button) {
    if ((draw_.stage < 1 || draw_.stage > 7) && draw_.busy == 0) {
        return true;
    }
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
    const ControlRef button = Main("超级按钮1");
    if (model_.Caption(button) == Utf8ToGbk(kSoundOff)) {
        model_.SetCaption(button, Utf8ToGbk(kSoundOn));
        services_.StopAllSounds();
    } else {
        model_.SetCaption(button, Utf8ToGbk(kSoundOff));
        services_.PlaySound(main_.backgroundMusicPath, true);
    }
}

void Commands::MinimiseAndSilence() {
    if (!ConfirmLeaving("最小化", "最小化")) {
        return;
    }
    Minimise();
    model_.SetCaption(Main("超级按钮1"), Utf8ToGbk(kSoundOn));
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
    const ControlRef button = Main("最前显示");
    const bool onTop = model_.Caption(button) == "i";
    model_.SetTopMost(MainWindowRef(), !onTop);
    model_.SetCaption(button, onTop ? "h" : "i");
    model_.SetHint(button, onTop ? "打开总在最前"_gbk : "关闭总在最前"_gbk);
    model_.Focus(Main("图片框1"));
}

void Commands::PopupMenu() {
    OfferScreens();
    const Point mouse = services_.MousePosition();
    services_.PopupMenu(Main("设置"), {mouse.x + 3, mouse.y + 3});
}

void Commands::OfferScreens() {
    offered_ = services_.Screens();
    if (offered_.size() > static_cast<std::size_t>(kScreenItems)) {
        offered_.resize(kScreenItems);
    }
    model_.SetVisible(Main(kScreensMenu), offered_.size() > 1);
    for (int k = 0; k < kScreenItems; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const bool offered = index < offered_.size();
        model_.SetVisible(ScreenItem(k), offered);
        if (offered) {
            model_.SetCaption(ScreenItem(k), ScreenCaption(k + 1, offered_[index]));
            model_.SetChecked(ScreenItem(k), offered_[index].name == main_.screen);
        }
    }
}

// The draw moves to the chosen screen at once and starts there next time. The stage goes
// with it unchanged, so the places keep their look on a screen of another size.
void Commands::ChooseScreen(std::size_t index) {
    if (index >= offered_.size()) {
        return;
    }
    const std::string name = offered_[index].name;
    if (!settings_.StageSize()) {
        const Control& stage = model_.At(MainWindowRef());
        settings_.WriteStageSize({stage.width, stage.height});
    }
    settings_.WriteScreen(name);
    main_.screen = name;
    services_.UseScreen(name);
}

std::optional<std::string> Commands::ChooseFile(const char* dialog) {
    if (!services_.OpenFileDialog(Main(dialog))) {
        return std::nullopt;
    }
    return model_.At(Main(dialog)).fileName;
}

void Commands::ChooseBackgroundPicture() {
    const auto path = ChooseFile("通用对话框2");
    if (!path) {
        return;
    }
    model_.SetPicture(Main("图片框1"), ReadFileBytes(*path));
    settings_.Write("背景图", *path);
}

void Commands::ChooseBackgroundMusic() {
    const auto path = ChooseFile("通用对话框3");
    if (!path) {
        return;
    }
    main_.backgroundMusicPath = *path;
    settings_.Write("背景音", *path);
    services_.StopAllSounds();
    services_.PlaySound(main_.backgroundMusicPath, true);
}

void Commands::TabChanged() {
    model_.SetVisible(Main("一等奖标签"), model_.At(Main("选择夹1")).currentPage == 0);
}

}  // namespace lottery
