#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Gbk.h"
#include "settings/Settings.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::SoundRecord;

// The sound calls since the last clear, as "stop" and "loop <path>" / "once <path>".
std::vector<std::string> Sounds(const Harness& h) {
    std::vector<std::string> calls;
    for (const SoundRecord& s : h.services.sounds) {
        calls.push_back(s.op == SoundRecord::StopAll
                            ? "stop"
                            : (s.loop ? "loop " : "once ") + GbkToUtf8(s.path));
    }
    return calls;
}

WindowState State(const Harness& h) {
    return h.model.At(MainWindowRef()).windowState;
}

std::string Stored(Harness& h, const char* key) {
    return GbkToUtf8(Settings(h.services).Read(key));
}

// Releases the right button over the bare background and chooses a menu item.
void Choose(Harness& h, const char* item) {
    h.services.AnswerMenu(item);
    h.Input(Main("图片框1"), Event::RightRelease);
}

class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Start();
        music = GbkToUtf8(h.program->Main().backgroundMusicPath);
        h.services.sounds.clear();
    }
    std::string SoundCaption() { return h.Text(Main("超级按钮1")); }

    Harness h;
    std::string music;  // the background music of the start, UTF-8
};

TEST_F(CommandsTest, SoundToggleFollowsItsCaption) {
    ASSERT_EQ(SoundCaption(), "关闭音效");
    h.Click(Main("超级按钮1"));
    EXPECT_EQ(SoundCaption(), "开启音效");
    EXPECT_EQ(Sounds(h), std::vector<std::string>{"stop"});

    h.Click(Main("超级按钮1"));
    EXPECT_EQ(SoundCaption(), "关闭音效");
    EXPECT_EQ(Sounds(h), (std::vector<std::string>{"stop", "loop " + music}));
}

TEST_F(CommandsTest, MinimiseSilencesEvenWhenAlreadySilent) {
    h.Click(Main("超级按钮2"));
    EXPECT_EQ(State(h), WindowState::Minimised);
    EXPECT_EQ(SoundCaption(), "开启音效");
    EXPECT_EQ(Sounds(h), std::vector<std::string>{"stop"});

    h.model.SetWindowState(MainWindowRef(), WindowState::Normal);  // restored by the operator
    h.Click(Main("超级按钮2"));
    EXPECT_EQ(State(h), WindowState::Minimised);
    EXPECT_EQ(SoundCaption(), "开启音效");
    EXPECT_EQ(Sounds(h), (std::vector<std::string>{"stop", "stop"}));

    // The music does not come back with the window; the toggle brings it back.
    h.Click(Main("超级按钮1"));
    EXPECT_EQ(SoundCaption(), "关闭音效");
    EXPECT_EQ(Sounds(h).back(), "loop " + music);
}

TEST_F(CommandsTest, NewMusicPlaysAtOnceWhateverTheToggleSays) {
    const std::string chosen = h.dir.Write("music/新歌.wav", "RIFF");
    h.Click(Main("超级按钮1"));
    h.services.sounds.clear();

    h.services.AnswerDialog(Utf8ToGbk(chosen));
    Choose(h, "背景音乐");
    EXPECT_EQ(Sounds(h), (std::vector<std::string>{"stop", "loop " + chosen}));
    EXPECT_EQ(SoundCaption(), "开启音效");
    EXPECT_EQ(Stored(h, "背景音"), chosen);

    h.Click(Main("超级按钮1"));
    EXPECT_EQ(SoundCaption(), "关闭音效");
    EXPECT_EQ(Sounds(h).back(), "loop " + chosen);
}

TEST_F(CommandsTest, PictureChooserShowsAndStoresThePicture) {
    const std::string chosen = h.dir.Write("pictures/背景.jpg", "JPEG bytes");
    h.services.AnswerDialog(Utf8ToGbk(chosen));
    Choose(h, "背景图片");
    EXPECT_EQ(h.model.At(Main("图片框1")).picture, "JPEG bytes");
    EXPECT_EQ(Stored(h, "背景图"), chosen);
}

TEST_F(CommandsTest, CancelledChoosersChangeNothing) {
    h.model.SetPicture(Main("图片框1"), "designed");
    for (const char* item : {"背景图片", "背景音乐"}) {
        h.services.AnswerDialog(std::nullopt);
        Choose(h, item);
    }
    EXPECT_EQ(h.services.dialogs.size(), 2u);
    EXPECT_EQ(h.model.At(Main("图片框1")).picture, "designed");
    EXPECT_EQ(GbkToUtf8(h.program->Main().backgroundMusicPath), music);
    EXPECT_TRUE(h.services.sounds.empty());
    EXPECT_FALSE(std::filesystem::exists(GbkToUtf8(Settings(h.services).PositionsFile())));
}

TEST_F(CommandsTest, BackgroundChoicesComeBackAtTheNextStart) {
    const std::string picture = h.dir.Write("pictures/背景.jpg", "JPEG bytes");
    const std::string song = h.dir.Write("music/新歌.wav", "RIFF");
    h.services.AnswerDialog(Utf8ToGbk(picture));
    Choose(h, "背景图片");
    h.services.AnswerDialog(Utf8ToGbk(song));
    Choose(h, "背景音乐");

    Harness next(h.dir);
    next.Start();
    EXPECT_EQ(next.model.At(Main("图片框1")).picture, "JPEG bytes");
    EXPECT_EQ(Sounds(next), std::vector<std::string>{"loop " + song});
}

TEST_F(CommandsTest, PopupOnlyOverTheBareBackground) {
    h.services.SetMouse({600, 400});
    h.services.AnswerMenu(std::nullopt);
    h.Input(Main("图片框1"), Event::RightRelease);
    ASSERT_EQ(h.services.menus.size(), 1u);
    EXPECT_EQ(h.services.menus[0].x, 603);
    EXPECT_EQ(h.services.menus[0].y, 403);

    h.Input(Main("图片框1"), Event::RightPress);
    h.Input(Main("透明标签1"), Event::RightRelease);
    h.Input(Main("特等奖1"), Event::RightRelease);
    EXPECT_EQ(h.services.menus.size(), 1u);
}

// Each command, from its top-bar button or its menu item, with what it must do.
TEST(Commands, EveryButtonAndMenuItemDoesItsJob) {
    auto dialogOpened = [](const char* dialog, const char* filter) {
        return [=](Harness& h) {
            ASSERT_EQ(h.services.dialogs.size(), 1u);
            EXPECT_EQ(h.services.dialogs[0].dialog, Main(dialog));
            EXPECT_EQ(GbkToUtf8(h.services.dialogs[0].filter), filter);
        };
    };
    auto configShown = [](Harness& h) {
        EXPECT_TRUE(h.model.Visible(ConfigWindowRef()));
        // Brought to the front too, in case it was shown already but covered.
        EXPECT_EQ(h.services.requests.back(), std::pair(ConfigWindowRef(), Prop::Focus));
    };
    struct Case {
        const char* control;
        bool menuItem;
        std::function<void(Harness&)> expect;
    };
    const Case cases[] = {
        {"超级按钮3", false, configShown},
        {"基本设置", true, configShown},
        {"超级按钮4", false, dialogOpened("通用对话框1", "文本文档（*.txt）|（*.txt）")},
        {"保存中奖", true, dialogOpened("通用对话框1", "文本文档（*.txt）|（*.txt）")},
        {"背景音乐", true, dialogOpened("通用对话框3", "音乐*.wav|*.wav")},
        {"背景图片", true, dialogOpened("通用对话框2", "图片*.jpg|*.jpg")},
        {"最小化", true,
         [](Harness& h) {
             EXPECT_EQ(State(h), WindowState::Minimised);
             EXPECT_TRUE(h.services.sounds.empty());  // the music goes on
             EXPECT_EQ(h.Text(Main("超级按钮1")), "关闭音效");
         }},
        {"退出软件", true, [](Harness& h) { EXPECT_EQ(h.services.exitCode, 0); }},
        {"超级按钮10", false,
         [](Harness& h) {
             ASSERT_EQ(h.services.messages.size(), 1u);
             const auto& m = h.services.messages[0];
             const std::string text = GbkToUtf8(m.text);
             EXPECT_EQ(text.rfind("翠鸮软件工作室 ", 0), 0u) << text;
             EXPECT_GT(text.size(), std::string("翠鸮软件工作室 ").size());
             // Where the settings live, wherever that is.
             const std::string where =
                 "\r\n设置保存在：" + GbkToUtf8(h.services.RunDirectory()) + "/date";
             EXPECT_NE(text.find(where + "\r\n"), std::string::npos) << text;
             // And how to run the draw from a presenter remote.
             EXPECT_NE(text.find("空格、回车、PageDown、→、↓ 开始或继续抽奖"), std::string::npos);
             EXPECT_EQ(m.icon, kIconInformation);
             EXPECT_EQ(GbkToUtf8(m.title), "翠鸮抽奖系统V" LUCKYDRAW_VERSION "版本");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Harness h;
        h.Start();
        h.services.sounds.clear();
        ASSERT_FALSE(h.model.Visible(ConfigWindowRef()));
        h.services.AnswerDialog(std::nullopt);
        h.services.AnswerMessage();
        if (c.menuItem) {
            Choose(h, c.control);
        } else {
            h.Click(Main(c.control));
        }
        c.expect(h);
    }
}

TEST_F(CommandsTest, HiddenWindowButtonsWorkOnceShown) {
    const ControlRef onTop = Main("最前显示");
    const auto focusOnBackground = std::pair{Main("图片框1"), Prop::Focus};
    for (const char* name : {"最前显示", "超级按钮6", "超级按钮7"}) {
        EXPECT_FALSE(h.Click(Main(name))) << name << " is hidden at start";
        h.model.SetVisible(Main(name), true);
    }
    h.services.requests.clear();

    h.Click(onTop);
    EXPECT_TRUE(h.model.At(MainWindowRef()).topMost);
    EXPECT_EQ(h.Text(onTop), "i");
    EXPECT_EQ(GbkToUtf8(h.model.At(onTop).hint), "关闭总在最前");
    h.Click(onTop);
    EXPECT_FALSE(h.model.At(MainWindowRef()).topMost);
    EXPECT_EQ(h.Text(onTop), "h");
    EXPECT_EQ(GbkToUtf8(h.model.At(onTop).hint), "打开总在最前");
    EXPECT_EQ(h.services.requests, std::vector(2, focusOnBackground));

    h.Click(Main("超级按钮6"));
    EXPECT_EQ(State(h), WindowState::Minimised);
    EXPECT_TRUE(h.services.sounds.empty());
    EXPECT_EQ(h.services.requests.size(), 3u);

    h.Click(Main("超级按钮7"));
    EXPECT_EQ(h.services.exitCode, 0);
    EXPECT_EQ(h.services.requests, std::vector(4, focusOnBackground));
}

TEST_F(CommandsTest, TabChangeShowsTheFirstPrizeHeadingOnlyOnTheFirstPage) {
    const ControlRef heading = Main("一等奖标签");
    h.model.SetVisible(heading, false);
    h.Input(Main("选择夹1"), Event::TabChanged);
    EXPECT_TRUE(h.model.Visible(heading));

    h.model.SetCurrentPage(Main("选择夹1"), 1);
    h.Input(Main("选择夹1"), Event::TabChanged);
    EXPECT_FALSE(h.model.Visible(heading));
}

// While a draw is under way the window does not go away on one stray click: exit and
// minimise ask first, with "取消" as the default. Before and after a draw they do not ask.
TEST(Commands, LeavingADrawUnderWayAsksFirst) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> act;
        std::function<bool(Harness&)> done;  // the window went away
    };
    auto exited = [](Harness& h) { return h.services.exitCode.has_value(); };
    auto minimised = [](Harness& h) {
        return h.model.At(MainWindowRef()).windowState == WindowState::Minimised;
    };
    const Case cases[] = {
        {"menu exit", [](Harness& h) { Choose(h, "退出软件"); }, exited},
        {"exit button",
         [](Harness& h) {
             h.model.SetVisible(Main("超级按钮7"), true);
             h.Click(Main("超级按钮7"));
         },
         exited},
        {"closed by the window system",
         [](Harness& h) {
             if (h.model.CanClose(kMainWindow)) {
                 h.services.exitCode = 0;
             }
         },
         exited},
        {"minimise and silence", [](Harness& h) { h.Click(Main("超级按钮2")); }, minimised},
        {"menu minimise", [](Harness& h) { Choose(h, "最小化"); }, minimised},
    };
    for (const Case& c : cases) {
        for (int stage : {0, 3, 8}) {
            for (int answer : {0, 1}) {
                SCOPED_TRACE(std::string(c.what) + ", stage " + std::to_string(stage) +
                             ", answer " + std::to_string(answer));
                Harness h;
                h.Start();
                h.program->State().stage = stage;
                const bool asks = stage >= 1 && stage <= 7;
                if (asks) {
                    h.services.AnswerQuestion(answer);
                }
                c.act(h);
                EXPECT_EQ(h.services.questionButtons.size(), asks ? 1u : 0u);
                if (asks) {
                    EXPECT_EQ(h.services.questionDefaults[0], 1);
                    EXPECT_EQ(GbkToUtf8(h.services.questionButtons[0][1]), "取消");
                }
                EXPECT_EQ(c.done(h), !asks || answer == 0);
            }
        }
    }
}

}  // namespace
}  // namespace lottery
