// A prize programme drawn to its end: the board it shows, the drums or the grid that roll,
// and that only the winners the hall saw leave the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "engine/ProgrammeBoard.h"
#include "journal/Journal.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"
#include "support/Programmes.h"
#include "support/Verified.h"

namespace lottery {
namespace {

using testing::Harness;

using testing::Programme;

TEST(BoardPages, LastPrizeFirstInRowsAndPages) {
    // Drawn: 幸运奖 7, then 一等奖 2, then 特等奖 1. Shown biggest first.
    const PrizeProgramme programme =
        Programme({{"幸运奖", 7, 7}, {"一等奖", 2, 1}, {"特等奖", 1, 1}});
    const std::vector<BoardPage> pages = BoardPages(programme, 3, 5);
    const std::vector<BoardPage> expected = {
        {{2, true, false, 0, 0},
         {2, false, false, 1, 1},
         {1, true, false, 0, 0},
         {1, false, false, 1, 2}},
        // A heading alone at the foot of a page waits for the next one.
        {{0, true, false, 0, 0},
         {0, false, false, 1, 3},
         {0, false, false, 4, 3},
         {0, false, false, 7, 1}},
    };
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(PageOf(pages, 0, 7), 1u);
    EXPECT_EQ(PageOf(pages, 1, 2), 0u);
}

TEST(BoardPages, APrizeOverAPageBreakHasItsHeadingAgain) {
    const std::vector<BoardPage> pages = BoardPages(Programme({{"阳光普照奖", 100, 20}}), 3, 10);
    ASSERT_EQ(pages.size(), 4u);  // 34 rows of places, 9 a page after the heading
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].front().heading);
        EXPECT_EQ(pages[p].front().continued, p > 0);
        EXPECT_LE(pages[p].size(), 10u);
    }
    EXPECT_EQ(PageOf(pages, 0, 100), 3u);
    EXPECT_EQ(PageOf(pages, 0, 28), 1u);
}

TEST(Rollers, DrumsAroundTheMiddleAndAGridThatFits) {
    EXPECT_EQ(DrumsFor(1), (std::vector<int>{3}));
    EXPECT_EQ(DrumsFor(2), (std::vector<int>{2, 4}));
    EXPECT_EQ(DrumsFor(3), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(DrumsFor(4), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(DrumsFor(5), (std::vector<int>{1, 2, 3, 4, 5}));

    for (int count : {6, 20, 50}) {
        const Box area{600, 220, 1280, 560};
        const GridLayout grid = LayOutGrid(area, count, 4);
        ASSERT_EQ(grid.cells.size(), static_cast<std::size_t>(count));
        EXPECT_GE(grid.letters, 40) << count;  // read from the back of the hall
        for (std::size_t i = 0; i < grid.cells.size(); ++i) {
            const Box& c = grid.cells[i];
            EXPECT_GE(c.left, area.left);
            EXPECT_GE(c.top, area.top);
            EXPECT_LE(c.left + c.width, area.left + area.width);
            EXPECT_LE(c.top + c.height, area.top + area.height);
            EXPECT_GE(c.width, grid.letters * 4) << count;
            for (std::size_t j = 0; j < i; ++j) {
                const Box& d = grid.cells[j];
                const bool apart = c.left >= d.left + d.width || d.left >= c.left + c.width ||
                                   c.top >= d.top + d.height || d.top >= c.top + c.height;
                EXPECT_TRUE(apart) << count << ": cells " << i << " and " << j;
            }
        }
    }
}

using testing::Section;

// A second run over the first one's folder, restoring the draw it left unfinished.
void RestartAndRestore(Harness& again) {
    again.services.AnswerAllMessages(true);
    again.services.AnswerQuestion(0);  // restore
    again.Start();
}

struct ProgrammeCase {
    const char* what;
    PrizeProgramme programme;  // empty: the plan of the prize boxes' indexes below
    int people;
    const char* first = "1";
    const char* second = "1";
    const char* third = "1";
};

class ProgrammeDraw : public ::testing::TestWithParam<ProgrammeCase> {};

TEST_P(ProgrammeDraw, RunsToItsEnd) {
    const ProgrammeCase& c = GetParam();
    Harness h;
    const std::string list = h.dir.Write("名单.txt", testing::Roster(c.people));
    h.dir.Write("date/pos.ini", testing::Entry("lujing", list) + testing::Entry("一等奖", c.first) +
                                    testing::Entry("二等奖", c.second) +
                                    testing::Entry("三等奖", c.third));
    if (!c.programme.empty()) {
        h.dir.Write("date/系统配置.ini", Section(c.programme));
    }
    h.services.AnswerAllMessages(true);
    h.Start();
    DrawSession& session = h.program->Session();
    const PrizeProgramme programme = session.Programme();
    ASSERT_FALSE(session.OnClassicBoard());
    const int winners = std::min(ProgrammeWinners(programme), c.people);

    // Every press rolls as many labels as it has winners.
    int presses = 0;
    while (!session.Over() && presses < 200) {
        const auto press = NextPress(programme, static_cast<int>(session.board.size()));
        ASSERT_TRUE(press.has_value());
        const int pool = presses == 0 ? c.people : static_cast<int>(session.pool.size());
        const int expected = std::min(press->count, pool);
        h.Click(StartButton());
        h.Advance(30000);
        ++presses;
        int drums = 0;
        int cells = 0;
        for (int k = 1; k <= kDrums; ++k) {
            drums += h.model.Visible(DrumLabel(k)) ? 1 : 0;
        }
        for (int k = 1; k <= kGridCells; ++k) {
            cells += h.model.Visible(GridCell(k)) ? 1 : 0;
        }
        if (expected > kDrums) {
            EXPECT_EQ(cells, expected) << c.what << ", press " << presses;
            EXPECT_EQ(drums, 0) << c.what << ", press " << presses;
        } else if (!session.Over()) {
            EXPECT_EQ(drums, expected) << c.what << ", press " << presses;
            EXPECT_EQ(cells, 0) << c.what << ", press " << presses;
        }
    }
    ASSERT_TRUE(session.Over()) << c.what;
    EXPECT_EQ(h.Text(StartButton()), "抽奖结束") << c.what;

    // Each prize has its true count of winners (as many as the pool allowed), nobody twice.
    std::set<int> tickets;
    int onBoard = 0;
    for (const ProgrammePrize& prize : programme) {
        for (int place = 1; place <= prize.count; ++place) {
            if (const Winner* w = session.WinnerAt(ProgrammeSlot(prize, place))) {
                EXPECT_TRUE(tickets.insert(w->ticket).second) << c.what << ": ticket twice";
                ++onBoard;
            }
        }
    }
    EXPECT_EQ(onBoard, winners) << c.what;
    EXPECT_EQ(session.board.size(), static_cast<std::size_t>(winners)) << c.what;
    // Only the shown picks left the pool, and each is in the journal once.
    EXPECT_EQ(session.pool.size(), static_cast<std::size_t>(c.people - winners)) << c.what;
    std::map<std::string, int> picked;
    for (const JournalRecord& r : ParseJournal(h.dir.Read("date/抽奖记录.txt"))) {
        if (r.kind == RecordKind::Pick) {
            ++picked[r.slot];
            const Winner* w = session.WinnerAt(r.slot);
            ASSERT_NE(w, nullptr) << c.what << ": " << r.slot;
            EXPECT_EQ(w->ticket, r.ticket);
        }
    }
    EXPECT_EQ(picked.size(), static_cast<std::size_t>(winners)) << c.what;
    // The winners file heads each prize with its true count and holds every winner.
    h.services.AnswerDialog(h.dir.path() + "/" + Utf8ToGbk("获奖名单"));
    h.services.AnswerMessage();
    h.Click(SaveButton());
    const std::string text = GbkToUtf8(h.dir.Read("获奖名单.txt"));
    for (const ProgrammePrize& prize : programme) {
        const std::string heading =
            "\r\n" + GbkToUtf8(prize.name + CountInWords(prize.count)) + "名\r\n";
        EXPECT_NE(text.find(heading), std::string::npos) << c.what << ": " << text;
    }
    for (const auto& [slot, winner] : session.board) {
        EXPECT_NE(text.find(GbkToUtf8(winner.shown)), std::string::npos) << c.what << ": " << slot;
    }
    // The board's names are legible from the back of the hall.
    for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
        if (h.model.Visible(BoardCellLabel(k))) {
            EXPECT_GE(h.model.At(BoardCellLabel(k)).font.pixelHeight * 1080 /
                          h.model.At(MainWindowRef()).height,
                      24)
                << c.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programmes, ProgrammeDraw,
    ::testing::Values(
        ProgrammeCase{"3/5/15 from the prize boxes", {}, 60, "0", "0", "0"},
        ProgrammeCase{"three prizes of our own",
                      Programme({{"幸运奖", 8, 4}, {"一等奖", 3, 3}, {"特等奖", 1, 1}}), 40},
        ProgrammeCase{"one prize of 100, 20 a press", Programme({{"阳光普照奖", 100, 20}}), 150},
        ProgrammeCase{"fewer people than prizes", Programme({{"幸运奖", 20, 8}, {"一等奖", 5, 5}}),
                      12}));

// A programme's draw cut off after two presses is restored at the next start with its board
// and pool, goes on to its end, and the next draw of the evening leaves its winners out; the
// journal proves both.
TEST(ProgrammeEvening, RestoredAndDrawnAgainWithoutRepeatWinners) {
    const PrizeProgramme programme =
        Programme({{"幸运奖", 12, 4}, {"一等奖", 3, 3}, {"特等奖", 1, 1}});
    auto first = std::make_unique<Harness>();
    const std::string list = first->dir.Write("名单.txt", testing::Roster(40));
    first->dir.Write("date/pos.ini", testing::Entry("lujing", list));
    first->dir.Write("date/系统配置.ini", Section(programme));
    first->services.AnswerAllMessages(true);
    first->Start();
    first->Click(StartButton());
    first->Click(StartButton());
    const std::map<std::string, Winner> board = first->program->Session().board;
    ASSERT_EQ(board.size(), 8u);

    Harness again(first->dir);
    RestartAndRestore(again);
    DrawSession& session = again.program->Session();
    ASSERT_EQ(session.stage, 2);
    ASSERT_EQ(session.board.size(), 8u);
    for (const auto& [slot, winner] : board) {
        ASSERT_NE(session.WinnerAt(slot), nullptr) << slot;
        EXPECT_EQ(session.WinnerAt(slot)->ticket, winner.ticket) << slot;
    }
    EXPECT_EQ(session.pool.size(), 32u);
    while (!session.Over()) {
        ASSERT_TRUE(again.Click(StartButton()));
    }
    std::set<int> won1;
    for (const auto& [slot, winner] : session.board) {
        won1.insert(winner.ticket);
    }
    EXPECT_EQ(won1.size(), 16u);

    again.services.AnswerQuestion(1);  // tonight's winners stay out
    again.Click(ResetButton());
    while (!session.Over()) {
        ASSERT_TRUE(again.Click(StartButton()));
    }
    EXPECT_EQ(session.board.size(), 16u);
    for (const auto& [slot, winner] : session.board) {
        EXPECT_EQ(won1.count(winner.ticket), 0u) << winner.ticket << " won twice tonight";
    }
    testing::ExpectVerified(again);
}

// Choosing other counts in the configuration window shows their board at once; in the
// middle of a draw the choice is refused and put back, so no winner loses its place.
TEST(ProgrammeBoardShown, FollowsThePrizeBoxesAndRefusesAChangeMidDraw) {
    Harness h;
    const std::string list = h.dir.Write("名单.txt", testing::Roster(60));
    h.dir.Write("date/pos.ini", testing::Entry("lujing", list));
    h.services.AnswerAllMessages(true);
    h.Start();
    ASSERT_TRUE(h.model.Visible(BoardTabs()));
    h.model.SetVisible(ConfigWindowRef(), true);
    h.model.SetSelection(PrizeCountChoice(Prize::Third), 0);
    h.Input(PrizeCountChoice(Prize::Third), Event::ListClosed);
    EXPECT_FALSE(h.program->Session().OnClassicBoard());
    EXPECT_FALSE(h.model.Visible(BoardTabs()));
    EXPECT_TRUE(h.model.Visible(BoardHeadingLabel(1)));
    EXPECT_EQ(h.Text(BoardHeadingLabel(1)), "特等奖（共1名）");

    h.Click(StartButton());
    const std::size_t boxes = h.services.messages.size();
    h.model.SetSelection(PrizeCountChoice(Prize::Third), 1);
    h.Input(PrizeCountChoice(Prize::Third), Event::ListClosed);
    EXPECT_EQ(h.program->Session().plan.third, 15);
    EXPECT_EQ(h.model.At(PrizeCountChoice(Prize::Third)).selection, 0);
    ASSERT_EQ(h.services.messages.size(), boxes + 1);
    EXPECT_EQ(GbkToUtf8(h.services.messages.back().text), "抽奖进行中，请先重置再修改奖项。");
}

// A prize added on the night: drawn at once from the pool, in the journal, on no designed
// slot; after a restart it is restored with the draw, and tonight's next draw leaves its
// winners out like any other.
TEST(ExtraPrize, DrawnFromThePoolRestoredAndLeftOutTonight) {
    auto first = std::make_unique<Harness>();
    const std::string list = first->dir.Write("名单.txt", testing::Roster(60));
    first->dir.Write("date/pos.ini", testing::Entry("lujing", list));
    first->services.AnswerAllMessages(true);
    first->Start();
    DrawSession& before = first->program->Session();
    ASSERT_TRUE(before.OnClassicBoard());
    first->model.Raise(ExtraPrizeItem(), Event::Selected);  // before the first press: says why not
    EXPECT_TRUE(before.board.empty());
    first->Click(StartButton());
    first->Click(StartButton());
    const std::vector<int> poolBefore = before.pool;
    first->services.AnswerText("红包奖"_gbk);
    first->services.AnswerText("3");
    first->model.Raise(ExtraPrizeItem(), Event::Selected);
    EXPECT_EQ(before.stage, 2);
    EXPECT_EQ(before.board.size(), 13u);
    EXPECT_EQ(before.pool.size(), poolBefore.size() - 3);
    std::set<int> extra;
    for (int place = 1; place <= 3; ++place) {
        const Winner* w = before.WinnerAt("红包奖|" + std::to_string(place));
        ASSERT_NE(w, nullptr) << place;
        EXPECT_TRUE(std::binary_search(poolBefore.begin(), poolBefore.end(), w->ticket));
        extra.insert(w->ticket);
    }
    int records = 0;
    for (const JournalRecord& r : ParseJournal(first->dir.Read("date/抽奖记录.txt"))) {
        records += r.kind == RecordKind::Extra ? 1 : 0;
    }
    EXPECT_EQ(records, 3);
    // A name the evening already has is refused, and nothing is drawn.
    first->services.AnswerText("红包奖"_gbk);
    first->model.Raise(ExtraPrizeItem(), Event::Selected);
    EXPECT_EQ(before.board.size(), 13u);
    // The next press rolls the five drums again and fills the third stage.
    first->Click(StartButton());
    EXPECT_EQ(before.stage, 3);
    EXPECT_EQ(before.board.size(), 18u);
    for (int k = 1; k <= kDrums; ++k) {
        EXPECT_TRUE(first->model.Visible(DrumLabel(k))) << k;
        EXPECT_NE(first->Text(BoardSlot(Prize::Third, 10 + k)), "待抽奖") << k;
    }

    Harness again(first->dir);
    RestartAndRestore(again);
    DrawSession& session = again.program->Session();
    ASSERT_EQ(session.stage, 3);
    EXPECT_EQ(session.board.size(), 18u);
    EXPECT_EQ(session.pool.size(), 60u - 18u);
    while (!session.Over()) {
        ASSERT_TRUE(again.Click(StartButton()));
    }
    std::set<int> won;
    for (const auto& [slot, winner] : session.board) {
        EXPECT_TRUE(won.insert(winner.ticket).second) << winner.ticket << " twice";
    }
    EXPECT_EQ(won.size(), 39u);
    for (int t : extra) {
        EXPECT_EQ(won.count(t), 1u);
    }
    testing::ExpectVerified(again);

    again.services.AnswerQuestion(1);  // tonight's winners stay out
    again.Click(ResetButton());
    again.Click(StartButton());
    for (int t : won) {
        EXPECT_FALSE(std::binary_search(session.pool.begin(), session.pool.end(), t)) << t;
    }
}

}  // namespace
}  // namespace lottery
