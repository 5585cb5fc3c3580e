#include "settings/ConfigWindow.h"

#include <optional>
#include <string>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

struct ConfigWindow::PrizeBox {
    Prize prize;      // its count box in this window, its heading on the board
    const char* key;  // in the positions file
    int PrizePlan::*count;
    int counts[2];            // by item index
    const char* captions[2];  // UTF-8, by item index
};

struct ConfigWindow::SoundPicker {
    Sound sound;
    const char* key;
};

namespace {

const ConfigWindow::PrizeBox kPrizeBoxes[] = {
    {Prize::First, "一等奖", &PrizePlan::first, {3, 5}, {"一等奖:(共三名)", "一等奖:(共五名)"}},
    {Prize::Second, "二等奖", &PrizePlan::second, {5, 10}, {"二等奖:(共五名)", "二等奖:(共十名)"}},
    {Prize::Third,
     "三等奖",
     &PrizePlan::third,
     {15, 20},
     {"三等奖:(共十五名)", "三等奖:(共二十名)"}},
};

const ConfigWindow::SoundPicker kSoundPickers[] = {
    {Sound::Start, "startmusie"},
    {Sound::Rolling, "musie"},
    {Sound::End, "endmusie"},
    {Sound::Award, "bjmusie"},
};

// Titles as the settings file keys them, in the order of the main window's labels, and the
// boxes they are typed in.
struct Title {
    const char* key;
    ControlRef (*mainLabel)();
    ControlRef (*box)();
};
const Title kTitles[] = {
    {"Company name", CompanyTitle, CompanyBox},
    {"Winning the title", WinnersTitle, TitleBox},
    {"Particular year", YearTitle, YearBox},
};

ControlRef ModeRadio(DisplayMode mode) {
    return mode == DisplayMode::Number ? ShowNumbersRadio() : ShowNamesRadio();
}

// Free pictures and free sounds, each a site whose files may be used without asking.
struct DownloadPage {
    const char* what;  // UTF-8
    const char* url;
};
const DownloadPage kDownloadPages[] = {{"免费图片", "https://unsplash.com/"},
                                       {"免费音效", "https://freesound.org/"}};

// "免费图片 https://unsplash.com/", as the operator is shown it.
std::string PageLine(const DownloadPage& page) {
    return Utf8ToGbk(page.what) + " " + page.url;
}

}  // namespace

ConfigWindow::ConfigWindow(Model& model, Services& services, Settings& settings, DrawSession& state)
    : model_(model),
      services_(services),
      state_(state),
      settings_(settings),
      participants_(model, services, settings, state),
      programme_(model, services, settings, state) {}

void ConfigWindow::Connect() {
    for (const PrizeBox& box : kPrizeBoxes) {
        model_.On(PrizeCountChoice(box.prize), Event::ListClosed,
                  [this, &box] { ChoosePrize(box); });
    }
    for (DisplayMode mode : {DisplayMode::Number, DisplayMode::Name}) {
        model_.On(ModeRadio(mode), Event::Click, [this, mode] { ChooseMode(mode); });
    }
    for (const SoundPicker& picker : kSoundPickers) {
        model_.On(SoundPickButton(picker.sound), Event::Click,
                  [this, &picker] { PickSound(picker); });
    }
    model_.On(ConfirmButton(), Event::Click, [this] { Confirm(); });
    model_.On(RestoreTitlesButton(), Event::Click, [this] { RestoreTitles(); });
    model_.On(DownloadButton(), Event::Click, [this] { OpenDownloadPages(); });
    // The window lives as long as the program: other parts read its boxes at any time.
    model_.OnCanClose(kConfigWindow, [this] {
        model_.SetVisible(ConfigWindowRef(), false);
        return false;
    });
    participants_.Connect();
    programme_.Connect();
    model_.On(ProgrammeButton(), Event::Click, [this] { programme_.Open(); });
    programme_.onStored = [this] {
        ShowPrizeBoxesInUse();
        ShowWinnerCount();
        if (onPrizesChanged) {
            onPrizesChanged();
        }
    };
}

void ConfigWindow::Create() {
    model_.SetInitialDir(ListDialog(), services_.RunDirectory());
    std::string pages = "在浏览器中打开下载网页："_gbk;
    for (const DownloadPage& page : kDownloadPages) {
        pages += "\r\n" + PageLine(page);
    }
    model_.SetHint(DownloadButton(), pages);
    for (const SoundPicker& picker : kSoundPickers) {
        const std::string path = settings_.Read(picker.key);
        if (!path.empty()) {
            model_.SetCaption(SoundBox(picker.sound), path);
        }
    }
    participants_.LoadRemembered();
    // The boxes show the stored titles: with the designed ones, confirming a prize change
    // after a restart would put "翠鸮软件工作室" and "2017年" back in front of the hall.
    // Where none is stored they show this year's, as the main window does.
    for (const Title& t : kTitles) {
        if (auto stored = settings_.StoredTitle(t.key)) {
            model_.SetCaption(t.box(), *stored);
        } else if (const std::string shown = settings_.DefaultTitle(t.key); !shown.empty()) {
            model_.SetCaption(t.box(), shown);
        }
    }

    state_.mode = settings_.Mode();
    CheckMode(state_.mode);

    // A box without a stored choice keeps its designed item, which is the index-1 one.
    for (const PrizeBox& box : kPrizeBoxes) {
        const std::optional<int> index = settings_.PrizeIndex(box.key);
        if (index) {
            model_.SetSelection(PrizeCountChoice(box.prize), *index);
        }
        ApplyPrize(box, index.value_or(1));
    }
    // A broken programme section is said on the stage; the plan's keys hold meanwhile.
    ProgrammeRead stored = settings_.StoredProgramme();
    state_.programme = std::move(stored.programme);
    state_.programmeFault = std::move(stored.error);
    ShowPrizeBoxesInUse();
    ShowWinnerCount();
}

void ConfigWindow::ApplyPrize(const PrizeBox& box, int index) {
    state_.plan.*box.count = box.counts[index];
    model_.SetCaption(PrizeHeading(box.prize), Utf8ToGbk(box.captions[index]));
}

void ConfigWindow::ChoosePrize(const PrizeBox& box) {
    const int index = model_.At(PrizeCountChoice(box.prize)).selection;
    if (index != 0 && index != 1) {
        return;
    }
    // A plan changed in the middle of a draw would leave its winners on places the new
    // board does not have.
    if (state_.Underway() || state_.busy > 0) {
        model_.SetSelection(PrizeCountChoice(box.prize),
                            state_.plan.*box.count == box.counts[0] ? 0 : 1);
        services_.MessageBox("抽奖进行中，请先重置再修改奖项。"_gbk, kIconInformation);
        return;
    }
    settings_.WritePrizeIndex(box.key, index);
    ApplyPrize(box, index);
    ShowWinnerCount();
    if (onPrizesChanged) {
        onPrizesChanged();
    }
}

void ConfigWindow::ShowWinnerCount() {
    // The special prize is not part of the plan's total.
    const int winners =
        state_.programme ? ProgrammeWinners(*state_.programme) : state_.plan.Total() + 1;
    model_.SetCaption(WinnersCount(), "中奖人数:"_gbk + NumberToText(winners));
}

void ConfigWindow::ShowPrizeBoxesInUse() {
    const bool programme = state_.programme.has_value();
    for (const PrizeBox& box : kPrizeBoxes) {
        model_.SetDisabled(PrizeCountChoice(box.prize), programme);
        model_.SetHint(
            PrizeCountChoice(box.prize),
            programme
                ? "奖项由“奖项设置…”决定；要用这里的人数，请在奖项设置中点“使用三个下拉框”。"_gbk
                : std::string());
    }
}

void ConfigWindow::ChooseMode(DisplayMode mode) {
    state_.mode = mode;
    settings_.WriteMode(mode);
    CheckMode(mode);
}

void ConfigWindow::CheckMode(DisplayMode mode) {
    model_.SetChecked(ModeRadio(mode), true);
}

void ConfigWindow::PickSound(const SoundPicker& picker) {
    const ControlRef dialog = SoundDialog();
    if (!services_.OpenFileDialog(dialog)) {
        return;
    }
    const std::string path = model_.At(dialog).fileName;
    settings_.Write(picker.key, path);
    model_.SetCaption(SoundBox(picker.sound), path);
    services_.StopAllSounds();
    services_.PlaySound(path, false);
}

void ConfigWindow::Confirm() {
    const std::string company = model_.Caption(CompanyBox());
    if (company.empty()) {
        services_.MessageBox("公司名称不能为空！"_gbk);
        return;
    }
    settings_.WriteTitle("Company name", company);
    const std::string title = model_.Caption(TitleBox());
    if (title.empty()) {
        services_.MessageBox("获奖标题不能为空！"_gbk);
        return;
    }
    settings_.WriteTitle("Winning the title", title);
    settings_.WriteTitle("Particular year", model_.Caption(YearBox()));
    settings_.WriteTitle("People", model_.Caption(ParticipantCount()));
    ShowTitles();
}

void ConfigWindow::RestoreTitles() {
    for (const Title& t : kTitles) {
        model_.SetCaption(t.box(), "");
    }
    settings_.WriteTitle("Winning the title", settings_.DefaultTitle("Winning the title"));
    settings_.WriteTitle("Particular year", settings_.DefaultTitle("Particular year"));
    settings_.WriteTitle("Company name", "翠鸮软件工作室"_gbk);
    ShowTitles();
}

void ConfigWindow::OpenDownloadPages() {
    std::string unopened;
    for (const DownloadPage& page : kDownloadPages) {
        if (!services_.OpenUrl(page.url)) {
            unopened += "\r\n" + PageLine(page);
        }
    }
    // The party laptop may have no browser at all: the addresses can still be typed on a
    // phone or another computer.
    if (!unopened.empty()) {
        services_.MessageBox(
            "无法打开网页浏览器，下载网页没有打开。\r\n"
            "请在手机或其他电脑的浏览器中输入以下网址："_gbk +
                unopened,
            kIconInformation);
    }
}

void ConfigWindow::ShowTitles() {
    // Read back rather than copied from the boxes, so the labels show what is stored.
    for (const Title& t : kTitles) {
        model_.SetCaption(t.mainLabel(), settings_.ShownTitle(t.key));
    }
}

}  // namespace lottery
