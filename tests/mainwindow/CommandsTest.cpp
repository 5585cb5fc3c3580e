/*
 * Exercises the main window's commands through a Harness that records every service call: sounds,
 * dialogs, menus, messages, focus and redraw requests, and the exit code. Each fixture test starts
 * the program, keeps the start-up music path in UTF-8 and clears the sound log, so later checks
 * see only the calls a command caused. A menu command is driven by queuing the menu answer and
 * then releasing the right button over the stage picture. A file chooser is answered the same way,
 * with a GBK path or std::nullopt for a cancel, queued before the command runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "settings/Settings.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::SoundRecord;

// The sound calls since the last clear, as "stop" and "loop <path>" / "once <path>".
std::vector<std::string> Sounds(const Harness& h) {
    // Paths are recorded in GBK and converted here, so whole sequences can be compared against
    // UTF-8 literals in one vector comparison.
    std::vector<std::string> calls;
    for (const SoundRecord& s : h.services.sounds) {
        calls.push_back(s.op == SoundRecord::StopAll
                            ? "stop"
                            : (s.loop ? "loop " : "once ") + GbkToUtf8(s.path));
    }
    return calls;
}

WindowState State(const Harness& h) {
    // Read from the model, so it reflects what the program set on the main window rather than any
    // service call.
    return h.model.At(MainWindowRef()).windowState;
}

std::string Stored(Harness& h, const char* key) {
    // A fresh Settings over the same services reads what the program has written, and the GBK
    // value is converted for comparison with UTF-8 paths.
    return GbkToUtf8(Settings(h.services).Read(key));
}

// Releases the right button over the bare background and chooses a menu item.
void Choose(Harness& h, const ControlRef& item) {
    // The answer is queued first because the release is what shows the menu and consumes the
    // queued answer.
    h.services.AnswerMenu(item.control);
    h.Input(StagePicture(), Event::RightRelease);
}

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Start();
        // Kept in UTF-8 so expectations can be built as "loop " plus this path.
        music = GbkToUtf8(h.program->Main().backgroundMusicPath);
        // Clearing after Start drops the looping start-up music, so each test's Sounds begins
        // empty.
        h.services.sounds.clear();
    }
    std::string SoundCaption() { return h.Text(SoundButton()); }

    Harness h;
    std::string music;  // the background music of the start, UTF-8
};

TEST_F(CommandsTest, SoundToggleFollowsItsCaption) {
    // ASSERT because every later step relies on the toggle starting with its sound-on caption.
    ASSERT_EQ(SoundCaption(), "关闭音效");
    h.Click(SoundButton());
    EXPECT_EQ(SoundCaption(), "开启音效");
    // The log is not cleared between clicks, so the second check still holds the first stop,
    // followed by the start-up music restarted in a loop.
    EXPECT_EQ(Sounds(h), std::vector<std::string>{"stop"});

    h.Click(SoundButton());
    EXPECT_EQ(SoundCaption(), "关闭音效");
    EXPECT_EQ(Sounds(h), (std::vector<std::string>{"stop", "loop " + music}));
}

TEST_F(CommandsTest, MinimiseSilencesEvenWhenAlreadySilent) {
    h.Click(MinimiseButton());
    EXPECT_EQ(State(h), WindowState::Minimised);
    EXPECT_EQ(SoundCaption(), "开启音效");
    // Minimising also switches the toggle to its sound-off caption and issues a stop.
    EXPECT_EQ(Sounds(h), std::vector<std::string>{"stop"});

    // The state is reset in the model directly; the second minimise finds the sound already off
    // and still issues a stop, giving two stops in the log.
    h.model.SetWindowState(MainWindowRef(), WindowState::Normal);  // restored by the operator
    h.Click(MinimiseButton());
    EXPECT_EQ(State(h), WindowState::Minimised);
    EXPECT_EQ(SoundCaption(), "开启音效");
    EXPECT_EQ(Sounds(h), (std::vector<std::string>{"stop", "stop"}));

    // The music does not come back with the window; the toggle brings it back.
    h.Click(SoundButton());
    EXPECT_EQ(SoundCaption(), "关闭音效");
    // Only the last call is checked, as the log still holds the two earlier stops.
    EXPECT_EQ(Sounds(h).back(), "loop " + music);
}

TEST_F(CommandsTest, NewMusicPlaysAtOnceWhateverTheToggleSays) {
    // Write returns the full path of the new file: GBK as the dialog answer, UTF-8 in the
    // expectations.
    const std::string chosen = h.dir.Write("music/新歌.wav", "RIFF");
    h.Click(SoundButton());
    // Sound is switched off first to show that a newly chosen track plays even then; the clear
    // drops that click's stop.
    h.services.sounds.clear();

    h.services.AnswerDialog(Utf8ToGbk(chosen));
    Choose(h, BackgroundMusicItem());
    EXPECT_EQ(Sounds(h), (std::vector<std::string>{"stop", "loop " + chosen}));
    // The track plays at once, yet the caption stays at sound-off, so caption and playback
    // disagree until the next click.
    EXPECT_EQ(SoundCaption(), "开启音效");
    EXPECT_EQ(Stored(h, "背景音"), chosen);

    h.Click(SoundButton());
    EXPECT_EQ(SoundCaption(), "关闭音效");
    // The toggle restarts the chosen track, not the start-up one, since the new path replaced the
    // remembered music.
    EXPECT_EQ(Sounds(h).back(), "loop " + chosen);
}

TEST_F(CommandsTest, PictureChooserShowsAndStoresThePicture) {
    const std::string chosen = h.dir.Write("pictures/背景.jpg", "JPEG bytes");
    h.services.AnswerDialog(Utf8ToGbk(chosen));
    Choose(h, BackgroundPictureItem());
    // The picture holds the file's contents, which proves the file was read and not just its path
    // recorded.
    EXPECT_EQ(h.model.At(StagePicture()).picture, "JPEG bytes");
    EXPECT_EQ(Stored(h, "背景图"), chosen);
}

TEST_F(CommandsTest, CancelledChoosersChangeNothing) {
    // A non-empty picture is set first so that an untouched picture can be told apart from one
    // cleared by the cancel.
    h.model.SetPicture(StagePicture(), "designed");
    for (const ControlRef& item : {BackgroundPictureItem(), BackgroundMusicItem()}) {
        // Each chooser consumes one answer, so a cancel is queued right before each command.
        h.services.AnswerDialog(std::nullopt);
        Choose(h, item);
    }
    EXPECT_EQ(h.services.dialogs.size(), 2u);
    EXPECT_EQ(h.model.At(StagePicture()).picture, "designed");
    EXPECT_EQ(GbkToUtf8(h.program->Main().backgroundMusicPath), music);
    EXPECT_TRUE(h.services.sounds.empty());
    // Not even the positions file may be created, so a cancel writes no settings at all.
    EXPECT_FALSE(std::filesystem::exists(GbkToUtf8(Settings(h.services).PositionsFile())));
}

TEST_F(CommandsTest, BackgroundChoicesComeBackAtTheNextStart) {
    const std::string picture = h.dir.Write("pictures/背景.jpg", "JPEG bytes");
    const std::string song = h.dir.Write("music/新歌.wav", "RIFF");
    h.services.AnswerDialog(Utf8ToGbk(picture));
    Choose(h, BackgroundPictureItem());
    h.services.AnswerDialog(Utf8ToGbk(song));
    Choose(h, BackgroundMusicItem());

    // A second Harness over the same directory stands for the next run and shares only what is on
    // disk.
    Harness next(h.dir);
    next.Start();
    EXPECT_EQ(next.model.At(StagePicture()).picture, "JPEG bytes");
    // The new harness's log is not cleared, so exactly one sound at start shows that the stored
    // song replaced the default music.
    EXPECT_EQ(Sounds(next), std::vector<std::string>{"loop " + song});
}

// The background and what lies on it without being dragged (the proof panel, a notice)
// open the menu; the drums and the board, which the right button drags, do not.
TEST_F(CommandsTest, PopupOnlyOverTheBareBackground) {
    h.services.SetMouse({600, 400});
    h.services.AnswerMenu(std::nullopt);
    h.Input(StagePicture(), Event::RightRelease);
    ASSERT_EQ(h.services.menus.size(), 1u);
    // The menu opens 3 pixels right of and below the pointer: 600,400 gives 603,403.
    EXPECT_EQ(h.services.menus[0].x, 603);
    EXPECT_EQ(h.services.menus[0].y, 403);

    h.Input(StagePicture(), Event::RightPress);
    // Releases over a drum label and a board slot, both dragged with the right button, must not
    // show a menu.
    h.Input(DrumLabel(1), Event::RightRelease);
    h.Input(SpecialPrizeSlot(), Event::RightRelease);
    EXPECT_EQ(h.services.menus.size(), 1u);

    // A second answer is queued because the first menu consumed the earlier one.
    h.services.AnswerMenu(std::nullopt);
    // The notice frame is made visible so that its text can take the release.
    h.model.SetVisible(NoticeFrame(), true);
    h.Input(NoticeText(), Event::RightRelease);
    EXPECT_EQ(h.services.menus.size(), 2u);
}

// Each command, from its top-bar button or its menu item, with what it must do.
TEST(Commands, EveryButtonAndMenuItemDoesItsJob) {
    // Builds a check for exactly one file dialog, opened on the given dialog control with the
    // given filter once converted to UTF-8.
    auto dialogOpened = [](const ControlRef& dialog, const char* filter) {
        return [=](Harness& h) {
            ASSERT_EQ(h.services.dialogs.size(), 1u);
            EXPECT_EQ(h.services.dialogs[0].dialog, dialog);
            EXPECT_EQ(GbkToUtf8(h.services.dialogs[0].filter), filter);
        };
    };
    auto configShown = [](Harness& h) {
        EXPECT_TRUE(h.model.Visible(ConfigWindowRef()));
        // Brought to the front too, in case it was shown already but covered.
        EXPECT_EQ(h.services.requests.back(), std::pair(ConfigWindowRef(), Prop::Focus));
    };
    struct Case {
        ControlRef control;
        bool menuItem;
        // menuItem selects between the menu path through Choose and a plain click on a top-bar
        // button.
        std::function<void(Harness&)> expect;
    };
    const Case cases[] = {
        {SettingsButton(), false, configShown},
        {BasicSettingsItem(), true, configShown},
        {SaveButton(), false, dialogOpened(WinnersFileDialog(), "文本文档（*.txt）|（*.txt）")},
        {SaveWinnersItem(), true, dialogOpened(WinnersFileDialog(), "文本文档（*.txt）|（*.txt）")},
        {BackgroundMusicItem(), true, dialogOpened(MusicDialog(), "音乐*.wav|*.wav")},
        {BackgroundPictureItem(), true, dialogOpened(PictureDialog(), "图片*.jpg|*.jpg")},
        {MinimiseItem(), true,
         [](Harness& h) {
             EXPECT_EQ(State(h), WindowState::Minimised);
             // Unlike the top-bar minimise button, the menu item makes no sound call and the
             // toggle keeps its sound-on caption.
             EXPECT_TRUE(h.services.sounds.empty());  // the music goes on
             EXPECT_EQ(h.Text(SoundButton()), "关闭音效");
         }},
        {ExitItem(), true, [](Harness& h) { EXPECT_EQ(h.services.exitCode, 0); }},
        {AboutButton(), false,
         [](Harness& h) {
             ASSERT_EQ(h.services.messages.size(), 1u);
             const auto& m = h.services.messages[0];
             const std::string text = GbkToUtf8(m.text);
             // rfind from position 0 checks that the text starts with the heading and its space;
             // the size check requires something after it.
             EXPECT_EQ(text.rfind("翠鸮软件工作室 ", 0), 0u) << text;
             EXPECT_GT(text.size(), std::string("翠鸮软件工作室 ").size());
             // Where the settings live, wherever that is.
             const std::string where =
                 "\r\n设置保存在：" + GbkToUtf8(h.services.RunDirectory()) + "/date";
             // The trailing line break makes the settings folder a line of its own.
             EXPECT_NE(text.find(where + "\r\n"), std::string::npos) << text;
             // And how to run the draw from a presenter remote.
             EXPECT_NE(text.find("空格、回车、PageDown、→、↓ 开始或继续抽奖"), std::string::npos);
             EXPECT_EQ(m.icon, kIconInformation);
             // The version macro joins the title by literal concatenation.
             EXPECT_EQ(GbkToUtf8(m.title), "翠鸮抽奖系统V" LUCKYDRAW_VERSION "版本");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.control);
        Harness h;
        // A fresh Harness for each case, so no state carries over from one command to the next.
        h.Start();
        h.services.sounds.clear();
        // The config window is hidden beforehand, so configShown proves that the command showed
        // it.
        ASSERT_FALSE(h.model.Visible(ConfigWindowRef()));
        h.services.AnswerDialog(std::nullopt);
        // The dialog and message answers are queued in advance so that no command is left waiting
        // for a reply.
        h.services.AnswerMessage();
        if (c.menuItem) {
            Choose(h, c.control);
        } else {
            h.Click(c.control);
        }
        c.expect(h);
    }
}

TEST_F(CommandsTest, HiddenWindowButtonsWorkOnceShown) {
    const ControlRef onTop = TopMostButton();
    const auto focusOnBackground = std::pair{StagePicture(), Prop::Focus};
    for (const ControlRef& button : {TopMostButton(), SmallWindowButton(), CloseButton()}) {
        // Click returns false for a hidden button, so each button is checked first and then made
        // visible.
        EXPECT_FALSE(h.Click(button)) << button.control << " is hidden at start";
        h.model.SetVisible(button, true);
    }
    // Cleared so that only the requests made by the commands below are counted.
    h.services.requests.clear();

    h.Click(onTop);
    EXPECT_TRUE(h.model.At(MainWindowRef()).topMost);
    EXPECT_EQ(h.Text(onTop), "i");
    EXPECT_EQ(GbkToUtf8(h.model.At(onTop).hint), "关闭总在最前");
    h.Click(onTop);
    EXPECT_FALSE(h.model.At(MainWindowRef()).topMost);
    EXPECT_EQ(h.Text(onTop), "h");
    EXPECT_EQ(GbkToUtf8(h.model.At(onTop).hint), "打开总在最前");
    // Each top-most click flips the window flag, the caption and the hint, and asks for focus on
    // the stage picture: two requests in all.
    EXPECT_EQ(h.services.requests, std::vector(2, focusOnBackground));

    h.Click(SmallWindowButton());
    EXPECT_EQ(State(h), WindowState::Minimised);
    EXPECT_TRUE(h.services.sounds.empty());
    // This minimise adds a third request and makes no sound call.
    EXPECT_EQ(h.services.requests.size(), 3u);

    h.Click(CloseButton());
    EXPECT_EQ(h.services.exitCode, 0);
    // Close adds the fourth focus request and exits with code 0.
    EXPECT_EQ(h.services.requests, std::vector(4, focusOnBackground));
}

TEST_F(CommandsTest, TabChangeShowsTheFirstPrizeHeadingOnlyOnTheFirstPage) {
    const ControlRef heading = PrizeHeading(Prize::First);
    // Hidden first, so the first check proves that the TabChanged event showed the heading on page
    // 0.
    h.model.SetVisible(heading, false);
    h.Input(BoardTabs(), Event::TabChanged);
    EXPECT_TRUE(h.model.Visible(heading));

    h.model.SetCurrentPage(BoardTabs(), 1);
    h.Input(BoardTabs(), Event::TabChanged);
    EXPECT_FALSE(h.model.Visible(heading));
}

// While a draw is under way the window does not go away on one stray click: exit and
// minimise ask first, with "取消" as the default. Before and after a draw they do not ask.
TEST(Commands, LeavingADrawUnderWayAsksFirst) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> act;
        // act tries one way out of the window, and done reports whether the window went.
        std::function<bool(Harness&)> done;  // the window went away
    };
    auto exited = [](Harness& h) { return h.services.exitCode.has_value(); };
    auto minimised = [](Harness& h) {
        return h.model.At(MainWindowRef()).windowState == WindowState::Minimised;
    };
    const Case cases[] = {
        {"menu exit", [](Harness& h) { Choose(h, ExitItem()); }, exited},
        {"exit button",
         [](Harness& h) {
             h.model.SetVisible(CloseButton(), true);
             h.Click(CloseButton());
         },
         exited},
        {"closed by the window system",
         [](Harness& h) {
             // Stands in for a close from the window system: the exit code is set only when the
             // model allows the close.
             if (h.model.CanClose(kMainWindow)) {
                 h.services.exitCode = 0;
             }
         },
         exited},
        {"minimise and silence", [](Harness& h) { h.Click(MinimiseButton()); }, minimised},
        {"menu minimise", [](Harness& h) { Choose(h, MinimiseItem()); }, minimised},
    };
    for (const Case& c : cases) {
        // Stages 0, 3 and 8 cover before, during and after a draw; the question is asked only for
        // stages 1 to 7, so only stage 3 asks here.
        for (int stage : {0, 3, 8}) {
            // Answer 0 confirms leaving and answer 1 cancels.
            for (int answer : {0, 1}) {
                SCOPED_TRACE(std::string(c.what) + ", stage " + std::to_string(stage) +
                             ", answer " + std::to_string(answer));
                Harness h;
                h.Start();
                // Set directly on the session after Start, so no draw needs to run.
                h.program->Session().stage = stage;
                const bool asks = stage >= 1 && stage <= 7;
                if (asks) {
                    // Queued before act, because the command asks during the call.
                    h.services.AnswerQuestion(answer);
                }
                c.act(h);
                EXPECT_EQ(h.services.questionButtons.size(), asks ? 1u : 0u);
                if (asks) {
                    // Default button index 1 must be the cancel caption.
                    EXPECT_EQ(h.services.questionDefaults[0], 1);
                    EXPECT_EQ(GbkToUtf8(h.services.questionButtons[0][1]), "取消");
                }
                // The window goes unless a question was asked and then cancelled: stage 3 with
                // answer 1 stays, while stage 8 with answer 1 still goes.
                EXPECT_EQ(c.done(h), !asks || answer == 0);
            }
        }
    }
}

}  // namespace
}  // namespace lottery
