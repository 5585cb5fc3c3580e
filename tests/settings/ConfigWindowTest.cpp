/*
 * Drives the configuration window end to end through Harness, which owns a temporary directory,
 * the control model, the started program and scripted services. Each test may write GBK files
 * under date/ (pos.ini for choices, 系统配置.ini for titles), calls Start, and then acts through model
 * setters followed by Click, Input or SetText, as the view would. Answers for dialogs and message
 * boxes are queued before the click that needs them. Checks read the session plan and mode,
 * control texts, the recorded dialogs, sounds, messages and URLs, and the exact bytes of the
 * files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Entry;
using testing::Harness;
using testing::Ini;
using testing::SoundRecord;

// Returns the session's winner counts in the order first, second, third prize, so it lines up with
// PrizeSelections.
std::vector<int> PlanOf(Harness& h) {
    const PrizePlan& p = h.program->Session().plan;
    return {p.first, p.second, p.third};
}

// Returns the selected item of each prize-count list, in the same order as PlanOf.
std::vector<int> PrizeSelections(Harness& h) {
    return {h.model.At(PrizeCountChoice(Prize::First)).selection,
            h.model.At(PrizeCountChoice(Prize::Second)).selection,
            h.model.At(PrizeCountChoice(Prize::Third)).selection};
}

bool Checked(Harness& h, const ControlRef& radio) {
    return h.model.At(radio).checked;
}

void ShowConfigWindow(Harness& h) {
    // Shows the window through the model only, as the view would; the tests then act on its
    // controls.
    h.model.SetVisible(ConfigWindowRef(), true);
}

// A value of the positions file as UTF-8; "<none>" when it is not there.
std::string Stored(Harness& h, const std::string& key) {
    // The key is converted to GBK and the value back to UTF-8. The key is passed twice because
    // pos.ini keeps each value in a section named like its key, as the [bjmusie] section further
    // down shows.
    const std::string k = Utf8ToGbk(key);
    return GbkToUtf8(IniRead(h.dir.path() + "/date/pos.ini", k, k, "<none>"));
}

std::string PositionsFile(Harness& h) {
    return h.dir.Read("date/pos.ini");
}
std::string SettingsFile(Harness& h) {
    return h.dir.Read("date/系统配置.ini");
}

TEST(ConfigWindow, FirstRunWithoutSettings) {
    struct Expected {
        ControlRef control;
        const char* text;
    };
    const Expected texts[] = {
        {CompanyTitle(), ""},
        {WinnersTitle(), "2026年获奖名单"},
        {YearTitle(), "2026年"},
        {SoundBox(Sound::Start), ""},
        {SoundBox(Sound::Rolling), ""},
        {SoundBox(Sound::End), ""},
        {SoundBox(Sound::Award), ""},
        {ParticipantBox(), ""},
        {ListPathLabel(), "抽奖路径"},
        {CompanyBox(), "翠鸮软件工作室"},
        {TitleBox(), "2026年获奖名单"},
        {YearBox(), "2026年"},
        {PrizeHeading(Prize::First), "一等奖:(共五名)"},
        {PrizeHeading(Prize::Second), "二等奖:(共十名)"},
        {PrizeHeading(Prize::Third), "三等奖:(共二十名)"},
        {WinnersCount(), "中奖人数:36"},
    };
    // The window must look the same whether the date folder exists empty or not at all. A start
    // writes nothing: an existing folder stays empty and a missing one is not created.
    for (bool dateFolder : {true, false}) {
        SCOPED_TRACE(dateFolder ? "empty date folder" : "no date folder");
        Harness h(dateFolder);
        h.Start();
        for (const Expected& e : texts) {
            EXPECT_EQ(h.Text(e.control), e.text) << e.control.control;
        }
        EXPECT_EQ(h.program->Session().mode, DisplayMode::Name);
        EXPECT_TRUE(Checked(h, ShowNamesRadio()));
        EXPECT_FALSE(Checked(h, ShowNumbersRadio()));
        EXPECT_EQ(PlanOf(h), (std::vector<int>{5, 10, 20}));
        // Item 1 of each list gives the plan 5, 10, 20. In every case here the winners line is one
        // more than the sum of the plan, e.g. 5+10+20=35 shows 36.
        EXPECT_EQ(PrizeSelections(h), (std::vector<int>{1, 1, 1}));  // as designed
        ASSERT_FALSE(h.services.sounds.empty());
        // The first sound request is the looping background music from the Sound folder.
        EXPECT_EQ(h.services.sounds[0].path, h.dir.path() + "/Sound/" + "背景音乐2.wav"_gbk);
        EXPECT_TRUE(h.services.sounds[0].loop);
        EXPECT_EQ(h.model.At(ListDialog()).initialDir, h.dir.path());
        EXPECT_FALSE(h.model.Visible(ConfigWindowRef()));
        EXPECT_EQ(std::filesystem::exists(h.dir.path() + "/date"), dateFolder);
        if (dateFolder) {
            EXPECT_TRUE(std::filesystem::is_empty(h.dir.path() + "/date"));
        }
    }
}

TEST(ConfigWindow, StoredDisplayMode) {
    struct Case {
        const char* stored;  // nullptr: no entry at all
        DisplayMode mode;
    };
    // Only "假" selects numbers. "真", any other word, an empty value and a missing entry all give
    // names.
    const Case cases[] = {
        {"假", DisplayMode::Number}, {"真", DisplayMode::Name},    {"否", DisplayMode::Name},
        {"", DisplayMode::Name},     {nullptr, DisplayMode::Name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        Harness h;
        if (c.stored) {
            h.dir.Write("date/pos.ini", Entry("显示", c.stored));
        }
        h.Start();
        EXPECT_EQ(h.program->Session().mode, c.mode);
        EXPECT_EQ(Checked(h, ShowNumbersRadio()), c.mode == DisplayMode::Number);
        EXPECT_EQ(Checked(h, ShowNamesRadio()), c.mode == DisplayMode::Name);
    }
}

// Only "0" and "1" name an item; anything else counts as not stored, so the plan is always
// one of the eight the draw knows.
TEST(ConfigWindow, StoredPrizeIndexes) {
    struct Case {
        std::optional<std::string> first, second, third;
        std::vector<int> plan;
        std::vector<int> selections;
        const char* winners;
    };
    // Each prize has two counts, chosen by index: first 3 or 5, second 5 or 10, third 15 or 20.
    // Anything other than "0" or "1" (empty, "2", "-1", "abc", "5", "01x") falls back to item 1;
    // for example "5","01x","0" gives 5, 10, 15 and 30+1=31 winners.
    const Case cases[] = {
        {"0", "0", "0", {3, 5, 15}, {0, 0, 0}, "中奖人数:24"},
        {"1", "1", "1", {5, 10, 20}, {1, 1, 1}, "中奖人数:36"},
        {"0", "1", "0", {3, 10, 15}, {0, 1, 0}, "中奖人数:29"},
        {std::nullopt, std::nullopt, std::nullopt, {5, 10, 20}, {1, 1, 1}, "中奖人数:36"},
        {"", "0", std::nullopt, {5, 5, 20}, {1, 0, 1}, "中奖人数:31"},
        {"2", "-1", "abc", {5, 10, 20}, {1, 1, 1}, "中奖人数:36"},
        {"5", "01x", "0", {5, 10, 15}, {1, 1, 0}, "中奖人数:31"},
    };
    // Chinese numerals used in the headings, keyed by count.
    const std::map<int, std::string> words = {
        {3, "三"}, {5, "五"}, {10, "十"}, {15, "十五"}, {20, "二十"}};
    for (const Case& c : cases) {
        Harness h;
        std::string pos;
        // Each key is paired with a pointer to its optional value, so a missing value writes no
        // entry at all instead of an empty one.
        const std::pair<const char*, const std::optional<std::string>*> keys[] = {
            {"一等奖", &c.first}, {"二等奖", &c.second}, {"三等奖", &c.third}};
        for (const auto& [key, value] : keys) {
            if (*value) {
                pos += Entry(key, **value);
            }
        }
        SCOPED_TRACE(GbkToUtf8(pos));
        h.dir.Write("date/pos.ini", pos);
        h.Start();
        EXPECT_EQ(PlanOf(h), c.plan);
        EXPECT_EQ(PrizeSelections(h), c.selections);
        EXPECT_EQ(h.Text(WinnersCount()), c.winners);
        EXPECT_EQ(h.Text(PrizeHeading(Prize::First)), "一等奖:(共" + words.at(c.plan[0]) + "名)");
        EXPECT_EQ(h.Text(PrizeHeading(Prize::Second)), "二等奖:(共" + words.at(c.plan[1]) + "名)");
        EXPECT_EQ(h.Text(PrizeHeading(Prize::Third)), "三等奖:(共" + words.at(c.plan[2]) + "名)");
    }
}

TEST(ConfigWindow, PrizeBoxesStoreTheChosenIndex) {
    Harness h;
    h.dir.Write("date/pos.ini", Entry("一等奖", "0"));
    h.Start();
    ShowConfigWindow(h);

    // "五" in the second-prize box while first is 3 and third 20.
    h.model.SetSelection(PrizeCountChoice(Prize::Second), 0);
    // The selection is placed in the model first, as the view would, and ListClosed then makes the
    // program take, store and apply it: 3+5+20=28 gives 29 winners.
    h.Input(PrizeCountChoice(Prize::Second), Event::ListClosed);
    EXPECT_EQ(PlanOf(h), (std::vector<int>{3, 5, 20}));
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:29");
    EXPECT_EQ(h.Text(PrizeHeading(Prize::Second)), "二等奖:(共五名)");

    // Closing a list without a new choice stores the shown item and changes nothing else.
    h.Input(PrizeCountChoice(Prize::Third), Event::ListClosed);
    h.Input(PrizeCountChoice(Prize::First), Event::ListClosed);
    EXPECT_EQ(PlanOf(h), (std::vector<int>{3, 5, 20}));
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:29");
    // The existing first-prize entry is updated in place. The second and third entries are
    // appended in the order they were stored, even though the third list changed nothing.
    EXPECT_EQ(PositionsFile(h), Entry("一等奖", "0") + Entry("二等奖", "0") + Entry("三等奖", "1"));

    h.model.SetSelection(PrizeCountChoice(Prize::First), 1);
    h.Input(PrizeCountChoice(Prize::First), Event::ListClosed);
    EXPECT_EQ(PlanOf(h), (std::vector<int>{5, 5, 20}));
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:31");
    EXPECT_EQ(h.Text(PrizeHeading(Prize::First)), "一等奖:(共五名)");
    EXPECT_EQ(Stored(h, "一等奖"), "1");
}

TEST(ConfigWindow, RadioBoxesSetAndStoreTheDisplayMode) {
    Harness h;
    h.Start();
    ShowConfigWindow(h);
    struct Step {
        ControlRef radio;
        DisplayMode mode;
        const char* stored;
    };
    for (const Step& s : {Step{ShowNumbersRadio(), DisplayMode::Number, "假"},
                          Step{ShowNamesRadio(), DisplayMode::Name, "真"}}) {
        h.model.SetChecked(s.radio, true);  // as the view does before the click
        h.Click(s.radio);
        EXPECT_EQ(h.program->Session().mode, s.mode);
        // A radio click writes only the display entry, "假" for numbers and "真" for names, and
        // moves the check mark to the clicked radio.
        EXPECT_EQ(PositionsFile(h), Entry("显示", s.stored));
        EXPECT_EQ(Checked(h, ShowNumbersRadio()), s.mode == DisplayMode::Number);
        EXPECT_EQ(Checked(h, ShowNamesRadio()), s.mode == DisplayMode::Name);
    }
}

TEST(ConfigWindow, SoundPickersStoreShowAndPreview) {
    struct Picker {
        Sound sound;
        const char* key;
    };
    // The key each sound's path is stored under in pos.ini.
    const Picker pickers[] = {{Sound::Start, "startmusie"},
                              {Sound::Rolling, "musie"},
                              {Sound::End, "endmusie"},
                              {Sound::Award, "bjmusie"}};
    for (const Picker& p : pickers) {
        SCOPED_TRACE(p.key);
        Harness h;
        h.Start();
        ShowConfigWindow(h);
        h.services.sounds.clear();

        // A cancelled dialog leaves the box empty, creates no pos.ini and plays nothing.
        h.services.AnswerDialog(std::nullopt);
        h.Click(SoundPickButton(p.sound));
        EXPECT_EQ(h.Text(SoundBox(p.sound)), "");
        EXPECT_FALSE(std::filesystem::exists(h.dir.path() + "/date/pos.ini"));
        EXPECT_TRUE(h.services.sounds.empty());

        const std::string path = h.dir.path() + "/声音/" + p.key + ".wav";
        h.services.AnswerDialog(Utf8ToGbk(path));
        h.Click(SoundPickButton(p.sound));
        // Both dialog openings are recorded, the cancelled one too. The second uses the sound
        // dialog with the .wav filter.
        ASSERT_EQ(h.services.dialogs.size(), 2u);
        EXPECT_EQ(h.services.dialogs[1].dialog, SoundDialog());
        EXPECT_EQ(h.services.dialogs[1].filter, ".wav");
        EXPECT_EQ(h.Text(SoundBox(p.sound)), path);
        EXPECT_EQ(Stored(h, p.key), path);
        // Everything stops, the background music too; the preview plays once.
        ASSERT_EQ(h.services.sounds.size(), 2u);
        EXPECT_EQ(h.services.sounds[0].op, SoundRecord::StopAll);
        EXPECT_EQ(h.services.sounds[1].op, SoundRecord::Play);
        EXPECT_EQ(GbkToUtf8(h.services.sounds[1].path), path);
        EXPECT_FALSE(h.services.sounds[1].loop);
    }
}

// The settings file before each confirm: older titles than the boxes hold.
const std::string kOldTitles =
    Ini({"[System configuration]", "Company name=旧公司", "Winning the title=旧标题",
         "Particular year=旧年份", "People=50"});

TEST(ConfigWindow, ConfirmChecksTheBoxesAndWritesTheTitles) {
    struct Case {
        const char *company, *title, *year;
        const char* message;  // nullptr: none
        std::string file;
        std::vector<std::string> labels;  // the main window's 透明标签6, 7, 8
    };
    // Company is checked before title, and the year may be empty. An empty title still writes the
    // new company, so each box is written before the next check. People, set to 77, and the main
    // window's labels change only when every check passes.
    const Case cases[] = {
        {"", "新标题", "新年份", "公司名称不能为空！", kOldTitles, {"旧公司", "旧标题", "旧年份"}},
        {"新公司",
         "",
         "新年份",
         "获奖标题不能为空！",
         Ini({"[System configuration]", "Company name=新公司", "Winning the title=旧标题",
              "Particular year=旧年份", "People=50"}),
         {"旧公司", "旧标题", "旧年份"}},
        {"新公司",
         "新标题",
         "",
         nullptr,
         Ini({"[System configuration]", "Company name=新公司", "Winning the title=新标题",
              "Particular year=", "People=77"}),
         {"新公司", "新标题", ""}},
        {"新公司",
         "新标题",
         "新年份",
         nullptr,
         Ini({"[System configuration]", "Company name=新公司", "Winning the title=新标题",
              "Particular year=新年份", "People=77"}),
         {"新公司", "新标题", "新年份"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.company) + "|" + c.title + "|" + c.year);
        Harness h;
        h.dir.Write("date/系统配置.ini", kOldTitles);
        h.Start();
        ShowConfigWindow(h);
        h.SetText(CompanyBox(), c.company);
        h.SetText(TitleBox(), c.title);
        h.SetText(YearBox(), c.year);
        h.SetText(ParticipantCount(), "77");
        if (c.message) {
            // Queues a reply for the one message box the click is expected to show.
            h.services.AnswerMessage();
        }
        h.Click(ConfirmButton());
        if (c.message) {
            ASSERT_EQ(h.services.messages.size(), 1u);
            EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), c.message);
            // The warning box is shown with an empty title.
            EXPECT_EQ(h.services.messages[0].title, "");
        } else {
            EXPECT_TRUE(h.services.messages.empty());
        }
        EXPECT_EQ(GbkToUtf8(SettingsFile(h)), GbkToUtf8(c.file));
        EXPECT_EQ((std::vector<std::string>{h.Text(CompanyTitle()), h.Text(WinnersTitle()),
                                            h.Text(YearTitle())}),
                  c.labels);
        EXPECT_TRUE(h.model.Visible(ConfigWindowRef()));
    }
}

TEST(ConfigWindow, RestoreWritesTheDefaultsAndEmptiesTheBoxes) {
    Harness h;
    h.Start();
    ShowConfigWindow(h);
    // Restore empties the three boxes, writes the default titles in the order title, year, company
    // with no People key, and updates the main window's labels at once.
    h.Click(RestoreTitlesButton());
    for (const ControlRef& box : {CompanyBox(), TitleBox(), YearBox()}) {
        EXPECT_EQ(h.Text(box), "") << box.control;
    }
    // The year of the party, as a start without stored titles shows it.
    const std::string defaults = Ini({"[System configuration]", "Winning the title=2026年获奖名单",
                                      "Particular year=2026年", "Company name=翠鸮软件工作室"});
    EXPECT_EQ(SettingsFile(h), defaults);
    EXPECT_EQ(h.Text(CompanyTitle()), "翠鸮软件工作室");
    EXPECT_EQ(h.Text(WinnersTitle()), "2026年获奖名单");
    EXPECT_EQ(h.Text(YearTitle()), "2026年");

    // The boxes are empty now, so a confirm stops at the first check.
    h.services.AnswerMessage();
    h.Click(ConfirmButton());
    ASSERT_EQ(h.services.messages.size(), 1u);
    EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "公司名称不能为空！");
    // The failed confirm leaves the restored file untouched.
    EXPECT_EQ(SettingsFile(h), defaults);
}

// The year line and the winners title follow the calendar until the operator stores them;
// what is stored, an empty year too, is shown as it is, and a start writes nothing.
TEST(ConfigWindow, TitlesNotStoredShowThisYear) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // 系统配置.ini, GBK; none: no file
        const char* title;  // the main window's 透明标签7 and the box 获奖标题
        const char* year;   // 透明标签8 and 底部年份
    };
    // Only keys in [System configuration] count; the same keys in another section are ignored. A
    // value stored empty is shown empty, not replaced by the calendar default.
    const Case cases[] = {
        {"no settings file", std::nullopt, "2026年获奖名单", "2026年"},
        {"the company name alone", Ini({"[System configuration]", "Company name=星光科技"}),
         "2026年获奖名单", "2026年"},
        {"both stored",
         Ini({"[System configuration]", "Winning the title=年会获奖名单",
              "Particular year=2017年"}),
         "年会获奖名单", "2017年"},
        {"the year stored", Ini({"[System configuration]", "Particular year=二〇二五年"}),
         "2026年获奖名单", "二〇二五年"},
        {"the title stored", Ini({"[System configuration]", "Winning the title=颁奖名单"}),
         "颁奖名单", "2026年"},
        {"both stored empty",
         Ini({"[System configuration]", "Winning the title=", "Particular year="}), "", ""},
        {"the keys in another section",
         Ini({"[Other]", "Winning the title=别处", "Particular year=别处"}), "2026年获奖名单",
         "2026年"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        if (c.file) {
            h.dir.Write("date/系统配置.ini", *c.file);
        }
        h.Start();
        EXPECT_EQ(h.Text(WinnersTitle()), c.title);
        EXPECT_EQ(h.Text(TitleBox()), c.title);
        EXPECT_EQ(h.Text(YearTitle()), c.year);
        EXPECT_EQ(h.Text(YearBox()), c.year);
        // A start never creates the settings file, and an existing one stays byte for byte the
        // same.
        EXPECT_EQ(std::filesystem::exists(h.dir.path() + "/date/系统配置.ini"), c.file.has_value());
        if (c.file) {
            EXPECT_EQ(SettingsFile(h), *c.file);
        }
    }
}

// Files as the operator may have edited them on Windows: other sections, keys in any order,
// comments. Reads find the values; writes change the one value and keep every other byte.
TEST(ConfigWindow, WindowsSettingsFilesAreReadAndKeptAsTheyAre) {
    Harness h;
    const std::string dir = h.dir.path();
    // titles builds a hand-edited settings file with a comment, neighbouring sections and keys in
    // an unusual order. positions mixes unrelated entries with a section that has its own comment
    // line.
    auto titles = [](const std::string& year, const std::string& people, const std::string& title,
                     const std::string& company) {
        return Ini({"; edited by hand", "[Other]", "x=1", "", "[System configuration]",
                    "Particular year=" + year, "People=" + people, "Winning the title=" + title,
                    "Company name=" + company, "[Tail]", "y=2"});
    };
    auto positions = [&](const std::string& mode, const std::string& second) {
        return Entry("透明标签3x", "590") + Entry("三等奖", "0") +
               Entry("lujing", dir + "/名单.txt") + Entry("显示", mode) +
               Entry("startmusie", dir + "/声音/开始.wav") + Entry("一等奖", "0") +
               Entry("二等奖", second) +
               Ini({"[bjmusie]", "; the award sound", "bjmusie=" + dir + "/声音/颁奖.wav"});
    };
    h.dir.Write("date/系统配置.ini", titles("2026年", "40", "年会获奖名单", "星光科技"));
    h.dir.Write("date/pos.ini", positions("假", "1"));
    h.dir.Write("名单.txt", "1陈一木1\r\n2吴三禾2\r\n3张三丰3"_gbk);
    h.Start();
    ShowConfigWindow(h);

    EXPECT_EQ(h.Text(CompanyTitle()), "星光科技");
    EXPECT_EQ(h.Text(WinnersTitle()), "年会获奖名单");
    EXPECT_EQ(h.Text(YearTitle()), "2026年");
    // The boxes show what is stored, so that confirming writes it back unchanged.
    EXPECT_EQ(h.Text(CompanyBox()), "星光科技");
    EXPECT_EQ(h.Text(TitleBox()), "年会获奖名单");
    EXPECT_EQ(h.Text(YearBox()), "2026年");
    EXPECT_EQ(h.Text(SoundBox(Sound::Start)), dir + "/声音/开始.wav");
    EXPECT_EQ(h.Text(SoundBox(Sound::Rolling)), "");
    EXPECT_EQ(h.Text(SoundBox(Sound::Award)), dir + "/声音/颁奖.wav");
    EXPECT_EQ(h.Text(ParticipantBox()), "1陈一木1\r\n2吴三禾2\r\n3张三丰3");
    EXPECT_EQ(h.program->Session().mode, DisplayMode::Number);
    // Indexes 0, 1, 0 give 3, 10, 15, so 28+1=29 winners.
    EXPECT_EQ(PlanOf(h), (std::vector<int>{3, 10, 15}));
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:29");

    h.model.SetChecked(ShowNamesRadio(), true);
    h.Click(ShowNamesRadio());
    h.model.SetSelection(PrizeCountChoice(Prize::Second), 0);
    h.Input(PrizeCountChoice(Prize::Second), Event::ListClosed);
    h.SetText(CompanyBox(), "月光科技");
    h.SetText(TitleBox(), "获奖名单");
    h.SetText(YearBox(), "2027年");
    h.Click(ConfirmButton());

    // Only the display value and the second-prize index change; comments, order and every other
    // entry stay byte for byte.
    EXPECT_EQ(GbkToUtf8(PositionsFile(h)), GbkToUtf8(positions("真", "0")));
    EXPECT_EQ(GbkToUtf8(SettingsFile(h)),
              GbkToUtf8(titles("2027年", "3", "获奖名单", "月光科技")));  // the list's count
    EXPECT_EQ(h.Text(CompanyTitle()), "月光科技");
}

// What the operator set is there at the next start, the titles in their boxes too (a year
// stored empty stays empty); the path label is as designed again, and a remembered list
// that is gone leaves the list empty.
TEST(ConfigWindow, ChoicesLastUntilTheNextStart) {
    Harness first;
    first.Start();
    ShowConfigWindow(first);
    // The dialog answer is queued before the import click, which reads the four-line roster.
    const std::string list = first.dir.Write("名单.txt", testing::Roster(4));
    first.services.AnswerDialog(Utf8ToGbk(list));
    first.Click(ImportButton());
    first.model.SetSelection(PrizeCountChoice(Prize::Third), 0);
    first.Input(PrizeCountChoice(Prize::Third), Event::ListClosed);
    first.model.SetChecked(ShowNumbersRadio(), true);
    first.Click(ShowNumbersRadio());
    first.services.AnswerDialog(Utf8ToGbk(first.dir.path() + "/结束.wav"));
    first.Click(SoundPickButton(Sound::End));
    first.SetText(CompanyBox(), "星光科技");
    // The year box is emptied before confirming, so an empty year is stored and must come back
    // empty.
    first.SetText(YearBox(), "");
    first.Click(ConfirmButton());

    // The second and third harnesses reuse the first one's directory, so they start from the files
    // it wrote.
    Harness second(first.dir);
    second.Start();
    EXPECT_EQ(second.model.Caption(ParticipantBox()), testing::Roster(4));
    EXPECT_EQ(second.Text(ListPathLabel()), "抽奖路径");
    EXPECT_EQ(second.Text(SoundBox(Sound::End)), first.dir.path() + "/结束.wav");
    EXPECT_EQ(second.program->Session().mode, DisplayMode::Number);
    // Third-prize index 0 gives 15; the others keep their default item, so the plan is 5, 10, 15.
    EXPECT_EQ(PlanOf(second), (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(second.Text(CompanyTitle()), "星光科技");
    EXPECT_EQ(second.Text(CompanyBox()), "星光科技");
    EXPECT_EQ(second.Text(TitleBox()), "2026年获奖名单");
    EXPECT_EQ(second.Text(YearBox()), "");
    // Confirming after the restart, say for another prize count, keeps the company name.
    second.Click(ConfirmButton());
    EXPECT_EQ(second.Text(CompanyTitle()), "星光科技");

    // With the remembered list file deleted, the next start shows an empty participant box.
    std::filesystem::remove(list);
    Harness third(first.dir);
    third.Start();
    EXPECT_EQ(third.model.Caption(ParticipantBox()), "");
}

// The button says it opens web pages and its hint names them; where no browser starts the
// operator is given the addresses to type elsewhere.
TEST(ConfigWindow, DownloadButtonOpensTwoPages) {
    // The two labelled addresses, CRLF-separated, appear both in the hint and in the fallback
    // message.
    const std::string pages = "免费图片 https://unsplash.com/\r\n免费音效 https://freesound.org/";
    for (bool browser : {true, false}) {
        SCOPED_TRACE(browser ? "a browser starts" : "no browser");
        Harness h;
        h.Start();
        ShowConfigWindow(h);
        EXPECT_EQ(h.Text(DownloadButton()), "下载背景和音乐\r\n（打开网页）");
        EXPECT_EQ(GbkToUtf8(h.model.At(DownloadButton()).hint),
                  "在浏览器中打开下载网页：\r\n" + pages);
        // services.browser decides whether opening a page succeeds. Both URLs are requested in
        // order either way, and a failure adds one information message with the addresses.
        h.services.browser = browser;
        if (!browser) {
            h.services.AnswerMessage();
        }
        h.Click(DownloadButton());
        EXPECT_EQ(h.services.urls,
                  (std::vector<std::string>{"https://unsplash.com/", "https://freesound.org/"}));
        if (browser) {
            EXPECT_TRUE(h.services.messages.empty());
        } else {
            ASSERT_EQ(h.services.messages.size(), 1u);
            EXPECT_EQ(GbkToUtf8(h.services.messages[0].text),
                      "无法打开网页浏览器，下载网页没有打开。\r\n"
                      "请在手机或其他电脑的浏览器中输入以下网址：\r\n" +
                          pages);
            EXPECT_EQ(h.services.messages[0].icon, kIconInformation);
        }
        EXPECT_TRUE(h.model.Visible(ConfigWindowRef()));
    }
}

TEST(ConfigWindow, ClosingOnlyHides) {
    Harness h;
    h.Start();
    ShowConfigWindow(h);
    h.SetText(ParticipantBox(), "1甲1");
    h.model.SetChecked(ShowNumbersRadio(), true);
    h.Click(ShowNumbersRadio());
    // The close request is refused and the window is only hidden, so typed text, the radio and the
    // session mode survive until it is shown again.
    EXPECT_FALSE(h.model.CanClose(kConfigWindow));
    EXPECT_FALSE(h.model.Visible(ConfigWindowRef()));
    ShowConfigWindow(h);
    EXPECT_EQ(h.Text(ParticipantBox()), "1甲1");
    EXPECT_TRUE(Checked(h, ShowNumbersRadio()));
    EXPECT_EQ(h.program->Session().mode, DisplayMode::Number);
}

// The limits of typed text count GBK bytes: twice the Chinese characters the hints name.
TEST(ConfigWindow, DesignedBoxes) {
    struct Box {
        ControlRef box;
        int maxBytes;
        bool readOnly;
    };
    const Box boxes[] = {{CompanyBox(), 32, false},
                         {TitleBox(), 16, false},
                         {YearBox(), 12, false},
                         {ParticipantCount(), 6, false},
                         {ParticipantBox(), 0, false},
                         {SoundBox(Sound::Start), 0, true},
                         {SoundBox(Sound::Rolling), 0, true},
                         {SoundBox(Sound::End), 0, true},
                         {SoundBox(Sound::Award), 0, true}};
    Harness h;
    for (const Box& b : boxes) {
        const Control& c = h.model.At(b.box);
        EXPECT_EQ(c.maxBytes, b.maxBytes) << b.box.control;
        EXPECT_EQ(c.readOnly, b.readOnly) << b.box.control;
        // Only the participant box is multi-line.
        EXPECT_EQ(c.multiLine, b.box == ParticipantBox()) << b.box.control;
    }
    // Both display radios share one group, which keeps them exclusive.
    EXPECT_EQ(h.model.At(ShowNumbersRadio()).group, h.model.At(ShowNamesRadio()).group);
    EXPECT_EQ(h.model.At(SoundDialog()).filter, ".wav");
    // The list filter is a series of label|pattern pairs separated by '|', with ';' between the
    // patterns of one pair.
    EXPECT_EQ(
        h.model.At(ListDialog()).filter,
        "名单 .txt .csv .xlsx|*.txt;*.csv;*.xlsx|文本 .txt|*.txt|表格 .csv .xlsx|*.csv;*.xlsx|所有文件|*"_gbk);
}

}  // namespace
}  // namespace lottery
