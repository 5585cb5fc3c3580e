// The stage the main window is laid out on, and the screen the draw fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designs/Controls.h"
#include "mainwindow/ScreenChoice.h"
#include "platform/Gbk.h"
#include "settings/Settings.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Entry;
using testing::Harness;
using testing::Ini;

// Order left, top, width, height, to compare with literal vectors.
std::vector<int> Rect(const Harness& h, const ControlRef& ref) {
    const Control& c = h.model.At(ref);
    return {c.left, c.top, c.width, c.height};
}

// The bool marks the primary screen; the primary comes first and is the smaller of the two.
const std::vector<ScreenInfo> kTwoScreens = {{"eDP-1", {1366, 768}, true},
                                             {"HDMI-1", {1920, 1080}, false}};

TEST(Stage, StoredSizeOrTheScreensSize) {
    struct Case {
        const char* what;
        std::string stage;  // the Stage section, if any
        std::vector<int> window;
    };
    // A stored size is used only when both values are present, numeric and accepted; otherwise the
    // window takes the 1920 by 1080 screen.
    const Case cases[] = {
        {"no stage size: made for this screen", "", {0, 0, 1920, 1080}},
        {"stage size", Ini({"[Stage]", "Width=1280", "Height=800"}), {0, 0, 1280, 800}},
        {"width only", Ini({"[Stage]", "Width=1280"}), {0, 0, 1920, 1080}},
        {"not a number", Ini({"[Stage]", "Width=1280", "Height=abc"}), {0, 0, 1920, 1080}},
        {"too small", Ini({"[Stage]", "Width=12", "Height=8"}), {0, 0, 1920, 1080}},
        {"negative", Ini({"[Stage]", "Width=-1280", "Height=800"}), {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.services.SetScreen({1920, 1080});
        h.dir.Write("date/pos.ini",
                    Entry("透明标签3x", "590") + Entry("透明标签3y", "-7") + c.stage);
        h.Start();
        EXPECT_EQ(Rect(h, MainWindowRef()), c.window);
        EXPECT_EQ(Rect(h, StagePicture()), c.window);
        // The top bar is always 32 high and as wide as the stage.
        EXPECT_EQ(Rect(h, TopBar()), (std::vector<int>{0, 0, c.window[2], 32}));
        // Places are stage units whatever the stage: the view does the scaling.
        EXPECT_EQ(Rect(h, DrumLabel(3)), (std::vector<int>{590, -7, 200, 50}));
    }
}

TEST(Stage, TheFirstReleaseKeepsTheStageAStoredOneStays) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored stage" : "no stage");
        Harness h;
        h.services.SetScreen({1920, 1080});
        if (stored) {
            h.dir.Write("date/pos.ini", Ini({"[Stage]", "Width=1280", "Height=800"}));
        }
        h.Start();
        // The pointer in stage units, as the view reports it.
        h.services.SetMouse({100, 100});
        h.Input(StartButton(), Event::RightPress);
        h.services.SetMouse({700, 450});
        h.Advance(150);
        h.Input(StartButton(), Event::RightRelease);
        const Settings settings(h.services);
        // Pointer 700,450 is stored as 690,440, less 10 on each axis.
        EXPECT_EQ(settings.Read("超级按钮5x") + "," + settings.Read("超级按钮5y"), "690,440");
        const auto stage = settings.StageSize();
        ASSERT_TRUE(stage.has_value());
        // Without a stored stage the release stores the 1920 by 1080 screen; a stored 1280 by 800
        // is left as it was.
        EXPECT_EQ(stage->width, stored ? 1280 : 1920);
        EXPECT_EQ(stage->height, stored ? 800 : 1080);
    }
}

TEST(Stage, ChoiceOfScreen) {
    struct Case {
        const char* what;
        std::vector<ScreenInfo> screens;
        std::string stored;
        const char* chosen;  // nullptr for none
    };
    // The stored name wins when attached; otherwise the screen marked primary, wherever it is in
    // the list; otherwise the first; an empty list gives nullptr.
    const Case cases[] = {
        {"stored and attached", kTwoScreens, "HDMI-1", "HDMI-1"},
        {"stored primary", kTwoScreens, "eDP-1", "eDP-1"},
        {"stored but gone", kTwoScreens, "DP-3", "eDP-1"},
        {"nothing stored", kTwoScreens, "", "eDP-1"},
        {"primary second in the list",
         {{"HDMI-1", {1920, 1080}, false}, {"eDP-1", {1366, 768}, true}},
         "",
         "eDP-1"},
        {"no primary known", {{"A", {800, 600}, false}, {"B", {1024, 768}, false}}, "C", "A"},
        {"no screen at all", {}, "HDMI-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenInfo* chosen = ChooseScreen(c.screens, c.stored);
        if (c.chosen == nullptr) {
            EXPECT_EQ(chosen, nullptr);
        } else {
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->name, c.chosen);
        }
    }
}

TEST(Stage, TheStoredScreenIsUsedAtStartWhenAttachedElseThePrimary) {
    for (const char* stored : {"HDMI-1", "DP-3"}) {
        SCOPED_TRACE(stored);
        Harness h;
        h.services.SetScreens(kTwoScreens);
        // Only a Screen entry is stored, with no stage size.
        h.dir.Write("date/pos.ini", Ini({"[Stage]", std::string("Screen=") + stored}));
        h.Start();
        const bool attached = std::string(stored) == "HDMI-1";
        // usedScreens logs each screen the program switched to, one at start.
        EXPECT_EQ(h.services.usedScreens, std::vector<std::string>{attached ? "HDMI-1" : "eDP-1"});
        // Without a stored stage size the stage is the size of the screen in use.
        EXPECT_EQ(Rect(h, MainWindowRef()),
                  (std::vector<int>{0, 0, attached ? 1920 : 1366, attached ? 1080 : 768}));
    }
}

class ScreenMenuTest : public ::testing::Test {
  protected:
    // nullopt closes the menu without a choice, which is enough to inspect its items.
    void PopupChoosing(std::optional<std::string> item) {
        h.services.AnswerMenu(std::move(item));
        h.Input(StagePicture(), Event::RightRelease);
    }
    Harness h;
};

TEST_F(ScreenMenuTest, OneScreenOffersNoChoice) {
    h.Start();
    PopupChoosing(std::nullopt);
    // The harness's single default screen leaves the screens menu hidden.
    EXPECT_FALSE(h.model.Visible(ScreensMenu()));
}

TEST_F(ScreenMenuTest, TwoScreensAreOfferedTheOneInUseChecked) {
    h.services.SetScreens(kTwoScreens);
    h.Start();
    PopupChoosing(std::nullopt);
    EXPECT_TRUE(h.model.Visible(ScreensMenu()));
    struct Row {
        bool visible;
        std::string caption;
        bool checked;
    };
    const Row expected[] = {
        {true, "屏幕1  eDP-1  1366×768（主屏幕）", true},
        {true, "屏幕2  HDMI-1  1920×1080", false},
        {false, "屏幕3", false},
        {false, "屏幕4", false},
    };
    // There are kScreenItems rows, but only as many are visible as there are screens; the hidden
    // ones keep a plain numbered caption and are never checked.
    for (int k = 0; k < kScreenItems; ++k) {
        SCOPED_TRACE(k);
        const Row& row = expected[k];
        EXPECT_EQ(h.model.Visible(ScreenItem(k)), row.visible);
        EXPECT_EQ(h.Text(ScreenItem(k)), row.caption);
        EXPECT_EQ(h.model.At(ScreenItem(k)).checked, row.checked);
    }
}

TEST_F(ScreenMenuTest, TheChosenScreenIsUsedAtOnceAndAtTheNextStart) {
    h.services.SetScreens(kTwoScreens);
    h.Start();
    // Item 1 is the second row, HDMI-1.
    PopupChoosing(ScreenItem(1).control);
    // eDP-1 at start, then HDMI-1 on the choice.
    EXPECT_EQ(h.services.usedScreens, (std::vector<std::string>{"eDP-1", "HDMI-1"}));
    // The layout was made on the laptop's screen: it keeps that stage on the projector.
    EXPECT_EQ(GbkToUtf8(h.dir.Read("date/pos.ini")),
              "[Stage]\r\nWidth=1366\r\nHeight=768\r\nScreen=HDMI-1\r\n");
    // The window keeps the stored 1366 by 768 stage on the larger screen.
    EXPECT_EQ(Rect(h, MainWindowRef()), (std::vector<int>{0, 0, 1366, 768}));

    // The menu is opened again to see the check mark move to the chosen row.
    PopupChoosing(std::nullopt);
    EXPECT_FALSE(h.model.At(ScreenItem(0)).checked);
    EXPECT_TRUE(h.model.At(ScreenItem(1)).checked);

    Harness next(h.dir);
    next.services.SetScreens(kTwoScreens);
    next.Start();
    // The next start goes straight to the stored screen, with a single entry in the log.
    EXPECT_EQ(next.services.usedScreens, std::vector<std::string>{"HDMI-1"});
    EXPECT_EQ(Rect(next, MainWindowRef()), (std::vector<int>{0, 0, 1366, 768}));
}

}  // namespace
}  // namespace lottery
