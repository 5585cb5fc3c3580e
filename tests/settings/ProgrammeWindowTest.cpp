// The 奖项设置 window on the whole program: editing the programme in its list, the presets,
// saving it (refused on a programme that cannot be drawn and while a draw is under way), the
// configuration window's winners count and prize boxes, and the way back to the boxes.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "settings/ProgrammeEditor.h"
#include "settings/Settings.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::Ini;

// Drives the prize-programme window through the test harness's simulated controls and services. It
// covers opening the window from the configuration window, editing rows with the name, count and
// per-press boxes, choosing presets, and saving to the settings file. It also covers the save
// refusals, the unsaved-changes question on close, and going back to the three prize-count boxes.
// The fixture starts one program per test. Tests that need a clean run, a prepared settings file
// or several runs build their own Harness, and a second Harness on the same directory reads back
// what the first one saved.
PrizeProgramme Programme(std::vector<std::tuple<const char*, int, int>> prizes) {
    PrizeProgramme programme;
    for (const auto& [name, count, perPress] : prizes) {
        programme.push_back({Utf8ToGbk(name), count, perPress});
    }
    return programme;
}

// The three classic count boxes. They are in use exactly when no programme is stored.
const ControlRef kPrizeBoxes[] = {PrizeCountChoice(Prize::First), PrizeCountChoice(Prize::Second),
                                  PrizeCountChoice(Prize::Third)};

class ProgrammeWindowTest : public ::testing::Test {
  protected:
    // Every fixture test starts on a fresh program with the settings directory it starts with.
    void SetUp() override { h.Start(); }

    DrawSession& Session() { return h.program->Session(); }
    void Open() {
        // The configuration window is made visible before the programme button is clicked.
        h.model.SetVisible(ConfigWindowRef(), true);
        ASSERT_TRUE(h.Click(ProgrammeButton()));
        ASSERT_TRUE(h.model.Visible(ProgrammeWindowRef()));
    }
    // The list's lines, UTF-8.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const std::string& item : h.model.At(ProgrammeList()).items) {
            lines.push_back(GbkToUtf8(item));
        }
        return lines;
    }
    int Selected() { return h.model.At(ProgrammeList()).selection; }
    // Setting the model's selection alone is not an input. The Selected event is what makes the
    // window refill its name and count boxes.
    void Select(int row) {
        h.model.SetSelection(ProgrammeList(), row);
        h.Input(ProgrammeList(), Event::Selected);
    }
    void Type(const char* name, const char* count, const char* perPress) {
        h.SetText(ProgrammeNameBox(), name);
        h.SetText(ProgrammeCountBox(), count);
        h.SetText(ProgrammePerPressBox(), perPress);
    }
    // Item 0 is no preset: items 1 to 8 are ClassicPlans()[item-1], and the choice goes back to 0
    // after each pick.
    void ChoosePreset(int item) {
        h.model.SetSelection(ProgrammePresetChoice(), item);
        h.Input(ProgrammePresetChoice(), Event::ListClosed);
    }
    std::string SettingsFile() { return h.dir.Read("date/系统配置.ini"); }
    // The last message box, UTF-8.
    std::string LastMessage() {
        // Returns "" when no message box has been shown.
        return h.services.messages.empty() ? "" : GbkToUtf8(h.services.messages.back().text);
    }
    // In use means enabled with no hint; out of use means disabled and showing a hint.
    void ExpectPrizeBoxesInUse(bool inUse) {
        for (const ControlRef& box : kPrizeBoxes) {
            EXPECT_EQ(h.model.Disabled(box), !inUse) << box.control;
            EXPECT_EQ(h.model.At(box).hint.empty(), inUse) << box.control;
        }
    }

    Harness h;
};

TEST_F(ProgrammeWindowTest, OpensOnThePlanOfThePrizeBoxes) {
    h.model.SetVisible(ConfigWindowRef(), true);
    // Item 0 of the first-prize box makes that prize 3 winners, so the window opens on
    // 20+10+3+1=34.
    h.model.SetSelection(PrizeCountChoice(Prize::First), 0);
    h.Input(PrizeCountChoice(Prize::First), Event::ListClosed);
    Open();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"三等奖　20名，每次5名", "二等奖　10名，每次5名",
                                                 "一等奖　3名，每次3名", "特等奖　1名，每次1名"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(h.Text(ProgrammeNameBox()), "三等奖");
    EXPECT_EQ(h.Text(ProgrammeCountBox()), "20");
    EXPECT_EQ(h.Text(ProgrammePerPressBox()), "5");
    EXPECT_EQ(h.Text(ProgrammeTotal()), "中奖人数:34");
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:34");
    // Nothing stored yet: there is nothing to go back from.
    EXPECT_TRUE(h.model.Disabled(ProgrammeClassicButton()));
    ExpectPrizeBoxesInUse(true);
    // Focus is requested on the list when the window opens.
    EXPECT_EQ(h.services.requests.back(), std::pair(ProgrammeList(), Prop::Focus));
}

TEST_F(ProgrammeWindowTest, EditsThroughTheWindowAndSaves) {
    Open();
    // Selecting row 1 copies that prize into the edit boxes.
    Select(1);
    EXPECT_EQ(h.Text(ProgrammeNameBox()), "二等奖");
    Type("阳光普照奖", "100", "20");
    h.Click(ProgrammeChangeButton());
    Type("幸运奖", "１５", "5");  // full-width digits, as an input method types them
    h.Click(ProgrammeAddButton());
    // The added prize goes right after the changed row 1, so it is row 2 and selected.
    EXPECT_EQ(Selected(), 2);
    h.Click(ProgrammeUpButton());
    h.Click(ProgrammeUpButton());
    Select(3);
    // After two moves up the order is 幸运奖, 三等奖, 阳光普照奖, 一等奖, 特等奖, so row 3 is 一等奖.
    h.Click(ProgrammeRemoveButton());  // 一等奖
    Select(0);
    h.Click(ProgrammeDownButton());
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"三等奖　20名，每次5名", "幸运奖　15名，每次5名",
                                        "阳光普照奖　100名，每次20名", "特等奖　1名，每次1名"}));
    // Moving row 0 down leaves 幸运奖 selected at row 1.
    EXPECT_EQ(Selected(), 1);
    // 20+15+100+1=136, marked as not saved.
    EXPECT_EQ(h.Text(ProgrammeTotal()), "中奖人数:136（未保存）");
    h.Click(ProgrammeButton());  // open already: brought to the front, the edits kept
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[1], "幸运奖　15名，每次5名");
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:36");  // not stored yet
    // Nothing is stored in the session until Save is pressed.
    EXPECT_FALSE(Session().programme);

    h.Click(ProgrammeSaveButton());
    EXPECT_TRUE(h.services.messages.empty());
    const PrizeProgramme saved = Programme(
        {{"三等奖", 20, 5}, {"幸运奖", 15, 5}, {"阳光普照奖", 100, 20}, {"特等奖", 1, 1}});
    ASSERT_TRUE(Session().programme);
    EXPECT_EQ(*Session().programme, saved);
    EXPECT_EQ(Session().Programme(), saved);
    // Saving drops the unsaved mark and updates the configuration window's count as well.
    EXPECT_EQ(h.Text(ProgrammeTotal()), "中奖人数:136");
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:136");
    EXPECT_FALSE(h.model.Disabled(ProgrammeClassicButton()));
    // A stored programme takes the three prize boxes out of use.
    ExpectPrizeBoxesInUse(false);
    // The section holds Count, then PrizeN=name|count|perPress numbered from 1 in list order.
    EXPECT_NE(SettingsFile().find(
                  Ini({"[Prize programme]", "Count=4", "Prize1=三等奖|20|5", "Prize2=幸运奖|15|5",
                       "Prize3=阳光普照奖|100|20", "Prize4=特等奖|1|1"})),
              std::string::npos)
        << GbkToUtf8(SettingsFile());

    // The next start reads it back: the same programme, count and boxes.
    Harness again(h.dir);
    // This harness starts on the same directory, so it reads the file just written.
    again.Start();
    ASSERT_TRUE(again.program->Session().programme);
    EXPECT_EQ(*again.program->Session().programme, saved);
    EXPECT_EQ(again.Text(WinnersCount()), "中奖人数:136");
    for (const ControlRef& box : kPrizeBoxes) {
        EXPECT_TRUE(again.model.Disabled(box));
    }
}

TEST_F(ProgrammeWindowTest, ASavedShorterProgrammeLeavesNoKeysOfTheLongerOne) {
    Harness again;
    again.dir.Write("date/系统配置.ini", Ini({"[System configuration]", "Company name=甲公司",
                                              "[Prize programme]", "Count=3", "Prize1=a|1|1",
                                              "Prize2=b|1|1", "Prize3=c|1|1", "[Other]", "Key=1"}));
    again.Start();
    again.model.SetVisible(ConfigWindowRef(), true);
    // The window opens with row 0 selected, so one removal drops "a".
    again.Click(ProgrammeButton());
    again.Click(ProgrammeRemoveButton());
    again.Click(ProgrammeSaveButton());
    // The saved section is written after the other sections, which stay unchanged, and Prize3 is
    // gone.
    EXPECT_EQ(again.dir.Read("date/系统配置.ini"),
              Ini({"[System configuration]", "Company name=甲公司", "[Other]", "Key=1",
                   "[Prize programme]", "Count=2", "Prize1=b|1|1", "Prize2=c|1|1"}));
}

TEST_F(ProgrammeWindowTest, SaveRefusesAProgrammeThatCannotBeDrawnNamingThePrize) {
    struct Case {
        const char* what;
        // The section's text is GBK-encoded and written as the whole settings file.
        const char* stored;  // the settings file's section, "" for none
        int removals;        // prizes removed in the window before saving
        const char* said;
    };
    const Case cases[] = {
        {"no prize left", "", 4, "奖项设置没有保存：奖项列表是空的，至少要有一个奖项。"},
        // A section written by hand: it is read, but its presses are more than the prize.
        {"more a press than the prize", "Count=2\r\nPrize1=幸运奖|2|3\r\nPrize2=特等奖|1|1", 0,
         "奖项设置没有保存：第 1 个奖项“幸运奖”每次抽取的人数（3）不能多于它的人数（2）。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness run;
        // The empty case starts with no settings file and so on the four-prize plan of the boxes,
        // which four removals empty.
        if (*c.stored != '\0') {
            run.dir.Write("date/系统配置.ini",
                          Utf8ToGbk(std::string("[Prize programme]\r\n") + c.stored + "\r\n"));
        }
        run.Start();
        const std::string before = run.dir.Read("date/系统配置.ini");
        // The file and the stored programme are captured once the program has read the file, to
        // prove a refused save touches neither.
        const std::optional<PrizeProgramme> stored = run.program->Session().programme;
        run.model.SetVisible(ConfigWindowRef(), true);
        run.Click(ProgrammeButton());
        for (int i = 0; i < c.removals; ++i) {
            run.Click(ProgrammeRemoveButton());
        }
        // Answers in advance the error box the save raises.
        run.services.AnswerMessage();
        run.Click(ProgrammeSaveButton());
        ASSERT_EQ(run.services.messages.size(), 1u);
        EXPECT_EQ(GbkToUtf8(run.services.messages[0].text), c.said);
        EXPECT_EQ(run.services.messages[0].icon, kIconError);
        EXPECT_EQ(run.dir.Read("date/系统配置.ini"), before);
        EXPECT_EQ(run.program->Session().programme, stored);
        // A refused save leaves the window open on the edits.
        EXPECT_TRUE(run.model.Visible(ProgrammeWindowRef()));
    }
}

TEST_F(ProgrammeWindowTest, NothingChangesWhileADrawIsUnderWay) {
    const char* const kSaid = "抽奖进行中，请先重置再修改奖项。";
    h.services.AnswerAllQuestions(0);  // resets of a filled board are confirmed
    h.model.SetCaption(ParticipantBox(), testing::Roster(40));
    h.Click(StartButton());  // the first press: the draw is under way
    ASSERT_TRUE(Session().Underway());
    Open();
    ChoosePreset(8);  // 一等奖3 二等奖5 三等奖15
    const std::string before = SettingsFile();
    h.services.AnswerMessage();
    h.Click(ProgrammeSaveButton());
    EXPECT_EQ(LastMessage(), kSaid);
    EXPECT_EQ(SettingsFile(), before);
    // The preset was not stored, and the count still shows the boxes' 36.
    EXPECT_FALSE(Session().programme);
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:36");

    // In the middle of a press, too.
    h.Click(ResetButton());
    const std::size_t shown = h.services.messages.size();
    h.services.AnswerMessage();
    // The callback is scheduled for time 2000 of the next press, while the session is busy, and
    // tries to save from there.
    h.At(2000, [&] {
        EXPECT_GT(Session().busy, 0);
        h.Click(ProgrammeSaveButton());
    });
    h.Click(StartButton());
    // Exactly one message, the refusal, came out of that press.
    ASSERT_EQ(h.services.messages.size(), shown + 1);
    EXPECT_EQ(LastMessage(), kSaid);
    EXPECT_FALSE(Session().programme);

    // Reset, it is stored.
    h.Click(ResetButton());
    ASSERT_FALSE(Session().Underway());
    const std::size_t asked = h.services.messages.size();
    // With the draw reset, the preset still in the window is stored without any message.
    h.Click(ProgrammeSaveButton());
    EXPECT_EQ(h.services.messages.size(), asked);
    ASSERT_TRUE(Session().programme);
    EXPECT_EQ(*Session().programme, ClassicProgramme({3, 5, 15}));
    // 3+5+15+1=24.
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:24");

    // Going back to the prize boxes is refused under way as well.
    h.Click(StartButton());
    ASSERT_TRUE(Session().Underway());
    h.services.AnswerMessage();
    // Going back to the boxes during a draw is refused the same way, and the stored programme
    // stays.
    h.Click(ProgrammeClassicButton());
    EXPECT_EQ(LastMessage(), kSaid);
    EXPECT_TRUE(Session().programme);
    ExpectPrizeBoxesInUse(false);
}

TEST_F(ProgrammeWindowTest, PresetsFillTheListAndTheBoxesComeBack) {
    Open();
    for (int item = 1; item <= 8; ++item) {
        ChoosePreset(item);
        EXPECT_EQ(Session().programme, std::nullopt);  // not stored by choosing
        EXPECT_EQ(h.model.At(ProgrammePresetChoice()).selection, 0);
        const PrizeProgramme preset = ClassicProgramme(ClassicPlans()[item - 1]);
        EXPECT_EQ(Lines().size(), preset.size());
        EXPECT_EQ(Lines()[2], GbkToUtf8(ProgrammeLine(preset[2])));
        // rfind at position 0 tests that the total starts with the preset's count, since an
        // unsaved mark may follow.
        EXPECT_EQ(h.Text(ProgrammeTotal())
                      .rfind("中奖人数:" + std::to_string(ProgrammeWinners(preset)), 0),
                  0u);
    }
    // Closing the list without a choice keeps the edits.
    Select(3);
    h.Click(ProgrammeRemoveButton());
    // Closing the preset list with item 0 still chosen loads nothing.
    h.Input(ProgrammePresetChoice(), Event::ListClosed);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"三等奖　15名，每次5名", "二等奖　5名，每次5名",
                                                 "一等奖　3名，每次3名"}));
    ChoosePreset(5);  // 一等奖3 二等奖10 三等奖20
    h.Click(ProgrammeSaveButton());
    EXPECT_EQ(*Session().programme, ClassicProgramme({3, 10, 20}));
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:34");
    ExpectPrizeBoxesInUse(false);
    // With a programme stored, input on the out-of-use first-prize box returns false.
    EXPECT_FALSE(h.Input(PrizeCountChoice(Prize::First), Event::ListClosed));

    // The boxes give the plan again: the section is gone, the rest of the file stays.
    h.Click(ProgrammeClassicButton());
    EXPECT_FALSE(Session().programme);
    EXPECT_EQ(SettingsFile().find("Prize programme"), std::string::npos);
    EXPECT_EQ(Settings(h.services).StoredProgramme().programme, std::nullopt);
    ExpectPrizeBoxesInUse(true);
    EXPECT_EQ(h.Text(WinnersCount()), "中奖人数:36");
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_EQ(h.Text(ProgrammeTotal()), "中奖人数:36");
    EXPECT_TRUE(h.model.Disabled(ProgrammeClassicButton()));
    EXPECT_TRUE(h.services.messages.empty());
}

TEST_F(ProgrammeWindowTest, ClosingAsksAboutChangesNotSaved) {
    struct Case {
        const char* what;
        int answer;  // 保存, 不保存, 取消
        bool closed;
        bool stored;
    };
    const Case cases[] = {
        {"save", 0, true, true}, {"drop", 1, true, false}, {"cancel", 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each answer is tried through the window's close button and through the close box, which
        // the model asks via CanClose.
        for (bool closeBox : {false, true}) {
            Harness run;
            run.Start();
            run.model.SetVisible(ConfigWindowRef(), true);
            run.Click(ProgrammeButton());
            run.Click(ProgrammeRemoveButton());
            // The answer to the unsaved-changes question is queued before the close that asks it.
            run.services.AnswerQuestion(c.answer);
            const bool closed = closeBox ? run.model.CanClose(kProgrammeWindow)
                                         : (run.Click(ProgrammeCloseButton()),
                                            !run.model.Visible(ProgrammeWindowRef()));
            EXPECT_EQ(closed, c.closed);
            ASSERT_EQ(run.services.messages.size(), 1u);
            EXPECT_EQ(GbkToUtf8(run.services.messages[0].text), "奖项设置已修改，还没有保存。");
            EXPECT_EQ(run.services.questionButtons.back(),
                      (std::vector<std::string>{"保存"_gbk, "不保存"_gbk, "取消"_gbk}));
            EXPECT_EQ(run.program->Session().programme.has_value(), c.stored);
            // Dropping the changes refills the list with the four prizes of the boxes' plan.
            // Saving or cancelling keeps the three left after the removal.
            EXPECT_EQ(run.model.At(ProgrammeList()).items.size(), c.answer == 1 ? 4u : 3u);
        }
    }
    // Nothing changed: it closes without a word.
    Open();
    h.Click(ProgrammeCloseButton());
    EXPECT_FALSE(h.model.Visible(ProgrammeWindowRef()));
    EXPECT_TRUE(h.services.messages.empty());
}

}  // namespace
}  // namespace lottery
