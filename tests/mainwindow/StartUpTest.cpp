/*
 * Checks what Start makes of the run directory, from no settings at all to stored places, titles,
 * picture, music and a participant list. Each test fills a Harness directory with INI text built
 * by Ini and Entry, or with a roster, then calls Start and inspects the model, the session and the
 * recorded service calls. The checks stop at the state reached once started; no draw is run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "designs/Controls.h"
#include "mainwindow/StartUp.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::SoundRecord;

using testing::Entry;
using testing::Ini;

TEST(StartUp, FirstRunWithoutSettings) {
    for (bool dateFolder : {false, true}) {
        SCOPED_TRACE(dateFolder ? "empty date folder" : "no date folder");
        // The Harness flag decides whether an empty date folder exists before start.
        Harness h(dateFolder);
        h.services.SetScreen({1366, 768});
        h.Start();
        const Control& window = h.model.At(MainWindowRef());
        EXPECT_EQ((std::vector<int>{window.left, window.top, window.width, window.height}),
                  (std::vector<int>{0, 0, 1366, 768}));
        const Control& picture = h.model.At(StagePicture());
        EXPECT_EQ((std::vector<int>{picture.left, picture.top, picture.width, picture.height}),
                  (std::vector<int>{0, 0, 1366, 768}));
        const Control& bar = h.model.At(TopBar());
        EXPECT_EQ((std::vector<int>{bar.left, bar.top, bar.width, bar.height}),
                  (std::vector<int>{0, 0, 1366, 32}));
        for (const ControlRef& control : DraggableControls()) {
            // With no stored places every draggable control sits at 0,0.
            EXPECT_EQ(h.model.At(control).left, 0) << control.control;
            EXPECT_EQ(h.model.At(control).top, 0) << control.control;
        }
        // No company name; the winners title and the year line are this year's.
        EXPECT_EQ(h.Text(CompanyTitle()), "");
        EXPECT_EQ(h.Text(WinnersTitle()), "2026年获奖名单");
        EXPECT_EQ(h.Text(YearTitle()), "2026年");
        ASSERT_FALSE(h.services.sounds.empty());
        const SoundRecord& music = h.services.sounds.front();
        // The default music is a file under the Sound folder of the run directory, played in a
        // loop.
        EXPECT_EQ(GbkToUtf8(music.path), h.dir.path() + "/Sound/背景音乐2.wav");
        EXPECT_TRUE(music.loop);
        EXPECT_TRUE(h.services.messages.empty());
        EXPECT_TRUE(h.program->Session().pool.empty());
        // The rolling display is seeded, and the first draw's secret seed comes from the
        // system's random source.
        EXPECT_EQ(h.services.rollRandom().seeds, 1);
        ASSERT_EQ(h.services.randomBytes.size(), 1u);
        EXPECT_EQ(h.services.randomBytes[0].size(), 32u);
        EXPECT_FALSE(h.model.Visible(ConfigWindowRef()));
        EXPECT_TRUE(h.program->Main().dragFollowEnabled);
        // Nothing is written at start, and the folder is never made.
        EXPECT_EQ(std::filesystem::exists(h.dir.path() + "/date"), dateFolder);
        if (dateFolder) {
            EXPECT_TRUE(std::filesystem::is_empty(h.dir.path() + "/date"));
        }
    }
}

// A settings write cut short by a kill leaves its temporary file; the next start removes
// it, and nothing else in the folder.
TEST(StartUp, RemovesLeftoversOfInterruptedSettingsWrites) {
    Harness h;
    std::string ours = TempFileTemplate("pos.ini");
    // Builds a temporary name as the program's template makes it for pos.ini, with ".pid" swapped
    // for ".999999999" and the "@" kept, so it looks like another process's leftover.
    ours.replace(ours.find("." + std::to_string(::getpid()) + "@"),
                 std::to_string(::getpid()).size() + 1, ".999999999");
    // Six characters take the place of the XXXXXX pattern.
    ours.replace(ours.find("XXXXXX"), 6, "q1W2e3");
    h.dir.Write("date/" + ours, "half a settings file");
    // A file with a similar name that is not a temporary leftover must survive.
    h.dir.Write("date/pos.ini.bak", "the operator's own copy");
    h.Start();
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() + "/date/" + ours));
    EXPECT_EQ(h.dir.Read("date/pos.ini.bak"), "the operator's own copy");
}

TEST(StartUp, StoredPlacesTitlesPictureAndMusic) {
    Harness h;
    h.dir.Write("date/系统配置.ini",
                Ini({"[System configuration]", "Particular year=2026年", "Company name=星光科技",
                     "Winning the title=年会获奖名单"}));
    h.dir.Write("pic.jpg", "picture bytes");
    // 12.9 becomes 12 and -3.5 becomes -3, toward zero; "abc" and an empty value leave the start
    // button at 0,0, and DrumLabel(1) has no entries at all.
    h.dir.Write("date/pos.ini", Entry("透明标签3x", "590") + Entry("透明标签3y", "-7") +
                                    Entry("外形框1x", "12.9") + Entry("外形框1y", "-3.5") +
                                    Entry("超级按钮5x", "abc") + Entry("超级按钮5y", "") +
                                    Entry("背景图", h.dir.path() + "/pic.jpg") +
                                    Entry("背景音", "/music/年会.wav"));
    h.Start();
    struct Place {
        ControlRef control;
        int left, top;
    };
    for (const Place& p : {Place{DrumLabel(3), 590, -7}, Place{BoardFrame(), 12, -3},
                           Place{StartButton(), 0, 0}, Place{DrumLabel(1), 0, 0}}) {
        EXPECT_EQ(h.model.At(p.control).left, p.left) << p.control.control;
        EXPECT_EQ(h.model.At(p.control).top, p.top) << p.control.control;
    }
    // Places move; sizes stay as designed.
    EXPECT_EQ(h.model.At(BoardFrame()).width, 336);
    EXPECT_EQ(h.Text(CompanyTitle()), "星光科技");
    EXPECT_EQ(h.Text(WinnersTitle()), "年会获奖名单");
    EXPECT_EQ(h.Text(YearTitle()), "2026年");
    EXPECT_EQ(h.model.At(StagePicture()).picture, "picture bytes");
    // The stored music path is passed on as is, although no file is written there.
    EXPECT_EQ(GbkToUtf8(h.services.sounds.at(0).path), "/music/年会.wav");
    EXPECT_EQ(GbkToUtf8(h.program->Main().backgroundMusicPath), "/music/年会.wav");
}

TEST(StartUp, AMissingPictureFileClearsThePicture) {
    Harness h;
    h.dir.Write("date/pos.ini", Entry("背景图", h.dir.path() + "/gone.jpg"));
    h.model.SetPicture(StagePicture(), "designed");
    h.Start();
    // A stored path to a missing file clears even the designed picture.
    EXPECT_EQ(h.model.At(StagePicture()).picture, "");
}

// The participant list remembered from the last import is the roster at start; with 36
// lines or more the stage shows the count to check, no box over it, and the pool is built.
TEST(StartUp, ParticipantsAtStart) {
    // 35 and 36 sit on either side of the count at which the pool is built.
    for (int n : {35, 36}) {
        SCOPED_TRACE(n);
        Harness h;
        h.dir.Write("list.txt", testing::Roster(n));
        // The lujing entry points at the roster file written above.
        h.dir.Write("date/pos.ini", Entry("lujing", h.dir.path() + "/list.txt"));
        h.Start();
        EXPECT_TRUE(h.services.messages.empty());
        ASSERT_EQ(h.program->Session().people.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(GbkToUtf8(h.program->Session().people.back().name),
                  GbkToUtf8(h.program->Engine().FindName(NumberToText(n))));
        if (n < 36) {
            EXPECT_TRUE(h.services.notices.empty());
            EXPECT_TRUE(h.program->Session().pool.empty());
            // Below 36 there is no notice, no pool and a lower bound of 0.
            EXPECT_EQ(h.program->Session().rollLowerBound, 0);
            continue;
        }
        ASSERT_EQ(h.services.notices.size(), 1u);
        // In words for the hall: the lines are the operator's, checked at the import.
        EXPECT_EQ(GbkToUtf8(h.services.notices[0].text), "本次抽奖共 36 人参加。");
        EXPECT_TRUE(h.model.Visible(NoticeFrame()));
        EXPECT_EQ(h.Text(ParticipantCount()), "36");
        ASSERT_EQ(h.program->Session().pool.size(), 36u);
        EXPECT_EQ(h.program->Session().pool.front(), 1);
        EXPECT_EQ(h.program->Session().pool.back(), 36);
        // The pool holds numbers 1 to 36 in order, and the lower bound becomes 1.
        EXPECT_EQ(h.program->Session().rollLowerBound, 1);
    }
}

TEST(StartUp, TopBarFollowsThePointer) {
    Harness h;
    h.Start();
    const ControlRef bar = TopBar();
    struct Step {
        int y;
        int top;
    };
    // Between 10 and 20 the bar stays where it was.
    for (const Step& s : {Step{25, -32}, Step{15, -32}, Step{5, 0}, Step{15, 0}, Step{10, 0},
                          Step{20, 0}, Step{21, -32}}) {
        h.services.SetMouse({300, s.y});
        // The timer period is 10 ms, so each Advance(10) is one tick: 25 hides the bar, 15 keeps
        // it hidden, 5 shows it, 15, 10 and 20 keep it shown, and 21 hides it again.
        h.Advance(10);
        EXPECT_EQ(h.model.At(bar).top, s.top) << "pointer at y = " << s.y;
    }
    EXPECT_EQ(h.model.Period(TopBarTimer()), 10);
}

}  // namespace
}  // namespace lottery
