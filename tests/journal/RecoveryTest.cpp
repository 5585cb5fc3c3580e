// A draw interrupted at any point comes back as it was when the program starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "designs/Controls.h"
#include "journal/Journal.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;

// What the operator and the draw see of a run.
struct Snapshot {
    std::map<std::string, std::string> board;  // slot: caption
    std::vector<int> pool;
    int stage;
    std::string button;
    bool enabled;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Harness& h) {
    Snapshot s;
    for (const ControlRef& slot : BoardSlots()) {
        s.board[slot.control] = h.Text(slot);
    }
    s.pool = h.program->Session().pool;
    std::sort(s.pool.begin(), s.pool.end());
    s.stage = h.program->Session().stage;
    s.button = h.Text(StartButton());
    s.enabled = !h.model.Disabled(StartButton());
    return s;
}

// A run directory whose remembered list is the 40 participants.
void Install(Harness& h, const std::string& list) {
    const std::string path = h.dir.Write("名单.txt", list);
    h.dir.Write("date/pos.ini", testing::Entry("lujing", path) + testing::Entry("一等奖", "1") +
                                    testing::Entry("二等奖", "1") + testing::Entry("三等奖", "1"));
}

void StartAnswering(Harness& h) {
    h.services.AnswerAllMessages(true);
    h.Start();
}

// The program killed after each stage (between presses) and, for a first-stage press, in
// the pause between the picks and their copy to the board: the restart restores exactly
// what the operator saw, and the rest of the draw gives 36 distinct winners.
TEST(Recovery, AtEveryStageTheDrawComesBack) {
    for (int presses = 1; presses <= 8; ++presses) {
        for (bool midPause : {false, true}) {
            if (midPause && presses > 3) {
                continue;  // stages 1 to 3 pause before they copy
            }
            SCOPED_TRACE(std::to_string(presses) + (midPause ? " killed in the pause" : ""));
            auto first = std::make_unique<Harness>();
            Install(*first, testing::Roster(40));
            StartAnswering(*first);
            first->program->Session().mode = DisplayMode::Name;
            for (int p = 1; p < presses; ++p) {
                first->Click(StartButton());
            }
            Snapshot expected;
            if (midPause) {
                // Killed 11 s into the press: rolled, picked, not yet on the board.
                first->At(11000 + (presses == 1 ? 3000 : 0), [&] {
                    expected = Take(*first);
                    first->services.Exit(9);
                });
                first->Click(StartButton());
                // The picks were on the disk before anyone saw them: they come back on
                // the board.
                const auto records = ParseJournal(first->dir.Read("date/抽奖记录.txt"));
                for (const auto& r : records) {
                    if (r.kind == RecordKind::Pick && r.stage == presses) {
                        expected.board[r.slot] = GbkToUtf8(r.shown);
                    }
                }
                expected.button = "继续抽奖";
                expected.enabled = true;
            } else {
                first->Click(StartButton());
                expected = Take(*first);
            }
            if (presses == 8) {
                // A finished draw is ended in the journal: nothing to restore.
                Harness again(first->dir);
                StartAnswering(again);
                EXPECT_TRUE(again.services.questionButtons.empty());
                continue;
            }

            Harness again(first->dir);
            again.services.AnswerQuestion(0);
            StartAnswering(again);
            ASSERT_EQ(again.services.questionButtons.size(), 1u);
            EXPECT_EQ(again.services.questionButtons[0],
                      (std::vector<std::string>{"恢复"_gbk, "不恢复"_gbk}));
            EXPECT_EQ(again.services.questionDefaults[0], 0);  // Enter restores
            EXPECT_EQ(Take(again), expected);
            EXPECT_EQ(again.Text(ParticipantCount()), "40");

            again.program->Session().mode = DisplayMode::Number;
            while (again.program->Session().stage < 8) {
                again.Click(StartButton());
            }
            std::set<std::string> winners;
            for (const ControlRef& slot : BoardSlots()) {
                winners.insert(again.Text(slot));
            }
            EXPECT_EQ(winners.size(), 36u);
            EXPECT_TRUE(again.program->Session().pool.empty() ||
                        again.program->Session().pool.size() == 0u);
        }
    }
}

TEST(Recovery, AChangedListIsRefusedAndNoAbandonsTheDraw) {
    auto first = std::make_unique<Harness>();
    Install(*first, testing::Roster(40));
    StartAnswering(*first);
    first->Click(StartButton());
    first->Click(StartButton());
    const testing::TempDir& dir = first->dir;

    // The list was edited since and the draw's own copy of it is gone: refused, nothing
    // changes, and the next start asks again.
    Install(*first, testing::Roster(41));
    const std::string kept = dir.path() + "/date/本次抽奖名单.txt";
    const std::string keptBytes = dir.Read("date/本次抽奖名单.txt");
    ASSERT_EQ(keptBytes, testing::Roster(40));
    std::filesystem::remove(std::filesystem::u8path(kept));
    {
        Harness again(dir);
        again.services.AnswerQuestion(0);
        StartAnswering(again);
        ASSERT_EQ(again.services.questionButtons.size(), 1u);
        const auto& last = again.services.messages.back();
        EXPECT_NE(GbkToUtf8(last.text).find("无法恢复：抽奖名单和那次抽奖时的名单不一样了"),
                  std::string::npos);
        EXPECT_EQ(again.program->Session().stage, 0);
        EXPECT_EQ(again.Text(BoardSlot(Prize::Third, 1)), "待抽奖");
        EXPECT_EQ(again.Text(StartButton()), "开始抽奖");
    }
    // The old list is back: "No" leaves the board empty and the draw abandoned for good.
    Install(*first, testing::Roster(40));
    dir.Write("date/本次抽奖名单.txt", keptBytes);
    {
        Harness again(dir);
        again.services.AnswerQuestion(1);
        StartAnswering(again);
        EXPECT_EQ(again.program->Session().stage, 0);
        EXPECT_EQ(again.Text(BoardSlot(Prize::Third, 1)), "待抽奖");
        EXPECT_EQ(ParseJournal(dir.Read("date/抽奖记录.txt")).back().kind, RecordKind::Abandon);
    }
    {
        Harness again(dir);
        StartAnswering(again);
        EXPECT_TRUE(again.services.questionButtons.empty());
    }
}

// A list renumbered at the first press lives only in the box: the draw's own copy of it lets
// the restore go on, and the operator is told which list is in the box now.
TEST(Recovery, AListRenumberedAtTheFirstPressComesBackWithTheDraw) {
    auto first = std::make_unique<Harness>();
    std::string plain;
    for (const std::string& line : SplitLines(testing::Roster(40))) {
        plain += line.substr(line.find_first_not_of("0123456789"));
        plain.resize(plain.find_last_not_of("0123456789") + 1);
        plain += "\r\n";
    }
    Install(*first, plain);
    StartAnswering(*first);
    first->services.AnswerQuestion(0);  // number it, then start
    first->Click(StartButton());
    ASSERT_EQ(first->program->Session().stage, 1);
    const Snapshot expected = Take(*first);
    const std::string renumbered = first->model.Caption(ParticipantBox());
    ASSERT_NE(renumbered, plain);

    Harness again(first->dir);
    again.services.AnswerQuestion(0);
    StartAnswering(again);
    EXPECT_EQ(Take(again), expected);
    EXPECT_EQ(again.model.Caption(ParticipantBox()), renumbered);
    EXPECT_NE(GbkToUtf8(again.services.messages.back().text).find("已换回那次抽奖时的名单"),
              std::string::npos);
}

// A journal naming a slot or a ticket this program does not know (edited by hand, or written
// by another version) is refused with a message, never a crash at every start.
TEST(Recovery, AJournalOfUnknownSlotsIsRefused) {
    struct Case {
        const char* slot;
        int ticket;
    };
    for (const Case& c : {Case{"四等奖1", 3}, Case{"三等奖1", 41}, Case{"三等奖1", 0}}) {
        SCOPED_TRACE(std::string(c.slot) + " " + std::to_string(c.ticket));
        Harness h;
        Install(h, testing::Roster(40));
        JournalRecord build;
        build.kind = RecordKind::Build;
        build.draw = 1;
        build.count = 40;
        build.sha256 = Sha256Hex(testing::Roster(40));
        JournalRecord pick;
        pick.kind = RecordKind::Pick;
        pick.draw = 1;
        pick.stage = 1;
        pick.slot = c.slot;
        pick.ticket = c.ticket;
        h.dir.Write("date/抽奖记录.txt", FormatRecord(build) + FormatRecord(pick));
        h.services.AnswerQuestion(0);
        StartAnswering(h);
        EXPECT_NE(GbkToUtf8(h.services.messages.back().text).find("抽奖记录已损坏"),
                  std::string::npos);
        EXPECT_EQ(h.program->Session().stage, 0);
    }
}

// A redrawn slot comes back with its new winner, and neither winner returns to the pool.
TEST(Recovery, ARedrawIsRestoredToo) {
    auto first = std::make_unique<Harness>();
    Install(*first, testing::Roster(40));
    StartAnswering(*first);
    first->services.AnswerAllQuestions(0);
    first->Click(StartButton());
    first->Input(BoardSlot(Prize::Third, 4), Event::DoubleClick);
    const Snapshot expected = Take(*first);
    Harness again(first->dir);
    again.services.AnswerQuestion(0);
    StartAnswering(again);
    EXPECT_EQ(Take(again), expected);
    EXPECT_EQ(again.program->Session().pool.size(), 34u);
}

JournalRecord Record(RecordKind kind, long long draw, int stage = 0, const char* slot = "",
                     int ticket = 0) {
    JournalRecord r;
    r.kind = kind;
    r.draw = draw;
    r.stage = stage;
    r.slot = slot;
    r.ticket = ticket;
    r.shown = NumberToText(ticket);
    return r;
}

JournalRecord Build(long long draw, int count = 40) {
    JournalRecord r = Record(RecordKind::Build, draw);
    r.count = count;
    r.plan = "5/10/20";
    r.sha256 = Sha256Hex(testing::Roster(40));
    return r;
}

// The picks of a press into slots `prefix` first.. (as many as tickets).
std::vector<JournalRecord> Press(long long draw, int stage, const char* prefix, int first,
                                 std::vector<int> tickets) {
    std::vector<JournalRecord> picks;
    for (std::size_t k = 0; k < tickets.size(); ++k) {
        const std::string slot = prefix + std::to_string(first + static_cast<int>(k));
        picks.push_back(Record(RecordKind::Pick, draw, stage, slot.c_str(), tickets[k]));
    }
    return picks;
}

using Records = std::vector<std::vector<JournalRecord>>;

std::string Bytes(const Records& parts) {
    std::string bytes;
    for (const auto& part : parts) {
        for (const auto& r : part) {
            bytes += FormatRecord(r);
        }
    }
    return bytes;
}

// Journals damaged by a full disk, a crash or a hand: each draw that cannot be trusted is
// refused with what is wrong before anything is offered, and the journal is left as it was.
TEST(Recovery, ADamagedJournalIsRefusedAndSaysWhy) {
    const auto first = Press(1, 1, "三等奖", 1, {1, 2, 3, 4, 5});
    struct Case {
        const char* what;
        Records records;
        const char* reason;
    };
    const Case cases[] = {
        {"picks of a draw whose start never reached the disk, after a finished draw",
         {{Build(1)}, first, {Record(RecordKind::End, 1)}, Press(2, 1, "三等奖", 1, {7, 8, 9})},
         "第2次抽奖：它的开始记录不在抽奖记录里"},
        {"a pick after the end",
         {{Build(1)}, first, {Record(RecordKind::End, 1)}, Press(1, 2, "三等奖", 6, {9})},
         "抽奖已经结束或放弃，之后却还有抽中记录"},
        {"one ticket in two slots",
         {{Build(1)}, Press(1, 1, "三等奖", 1, {1, 2, 3, 4, 2})},
         "票号 2 被抽中了两次"},
        {"a slot filled twice",
         {{Build(1)}, first, {Record(RecordKind::Pick, 1, 1, "三等奖3", 9)}},
         "奖位“三等奖第3位”被抽了两次"},
        {"stages going backwards",
         {{Build(1)},
          Press(1, 2, "三等奖", 6, {1, 2, 3, 4, 5}),
          Press(1, 1, "三等奖", 1, {6, 7, 8, 9, 10})},
         "第1轮（三等奖）的记录出现在第2轮（三等奖）之后"},
        {"the special prize in the first stage",
         {{Build(1)}, {Record(RecordKind::Pick, 1, 1, "特等奖1", 3)}},
         "奖位“特等奖”不属于第1轮（三等奖）"},
        {"a count of a thousand million",
         {{Build(1, 1000000000)}, first},
         "记录的人数 1000000000 与名单的 40 人不符"},
        {"a count larger than the list",
         {{Build(1, 41)}, Press(1, 1, "三等奖", 1, {41, 2, 3, 4, 5})},
         "记录的人数 41 与名单的 40 人不符"},
        {"another draw's records among its own",
         {{Build(1)},
          Press(1, 1, "三等奖", 1, {1, 2}),
          Press(2, 1, "三等奖", 3, {3}),
          Press(1, 1, "三等奖", 4, {4, 5})},
         "它的记录中间夹着第2次抽奖的记录"},
        {"a press cut short followed by another",
         {{Build(1)},
          Press(1, 1, "三等奖", 1, {1, 2, 3}),
          Press(1, 2, "三等奖", 6, {6, 7, 8, 9, 10})},
         "第1轮（三等奖）只记录了一部分中奖者"},
        {"a redraw of someone who is not on the board",
         {{Build(1)}, first, {[] {
              JournalRecord r = Record(RecordKind::Redraw, 1, 1, "三等奖2", 9);
              r.oldTicket = 30;
              return r;
          }()}},
         "补抽记录与“三等奖第2位”的中奖者对不上"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        Install(h, testing::Roster(40));
        const std::string bytes = Bytes(c.records);
        h.dir.Write("date/抽奖记录.txt", bytes);
        h.services.AnswerQuestion(0);  // were it offered
        StartAnswering(h);
        ASSERT_FALSE(h.services.messages.empty());
        const std::string said = GbkToUtf8(h.services.messages.back().text);
        EXPECT_NE(said.find("无法恢复：抽奖记录已损坏"), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_TRUE(h.services.questionButtons.empty());
        EXPECT_EQ(h.program->Session().stage, 0);
        EXPECT_TRUE(h.program->Session().board.empty());
        EXPECT_EQ(h.Text(BoardSlot(Prize::Third, 1)), "待抽奖");
        EXPECT_EQ(h.dir.Read("date/抽奖记录.txt"), bytes);
    }
}

// Journals the program itself can leave behind come back, mended where a crash cut a press
// short, and the rest of the draw never draws a winner twice.
TEST(Recovery, ACutShortPressOrAResetRollIsRestoredSoundly) {
    const auto first = Press(1, 1, "三等奖", 1, {1, 2, 3, 4, 5});
    struct Case {
        const char* what;
        Records records;
        const char* note;  // in the question
        int stage;
        std::size_t winners;
        std::size_t atTheEnd;
    };
    const Case cases[] = {
        {"three of five picks of a press on the disk",
         {{Build(1)}, first, Press(1, 2, "三等奖", 6, {6, 7, 8})},
         "最后一轮（三等奖）只有 3 位中奖者写进了抽奖记录",
         1,
         5,
         36},
        {"a draw numbered past a signed int",
         {{Build(2147483647)}, Press(2147483647, 1, "三等奖", 1, {1, 2, 3, 4, 5})},
         "第2147483647次，已抽出 5 位",
         1,
         5,
         36},
        {"a reset while a press rolled: that press fills the first stage from the same pool",
         {{Build(1)},
          first,
          Press(1, 2, "三等奖", 6, {6, 7, 8, 9, 10}),
          {Record(RecordKind::Reset, 1)},
          Press(1, 1, "三等奖", 1, {11, 12, 13, 14, 15})},
         "已抽出 5 位",
         1,
         5,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        Install(h, testing::Roster(40));
        h.dir.Write("date/抽奖记录.txt", Bytes(c.records));
        h.services.AnswerQuestion(0);
        StartAnswering(h);
        ASSERT_EQ(h.services.questionButtons.size(), 1u);
        std::string asked;
        for (const auto& m : h.services.messages) {
            if (GbkToUtf8(m.text).find("是否恢复") != std::string::npos) {
                asked = GbkToUtf8(m.text);
            }
        }
        EXPECT_NE(asked.find(c.note), std::string::npos) << asked;
        EXPECT_EQ(h.program->Session().stage, c.stage);
        EXPECT_EQ(h.program->Session().board.size(), c.winners);
        std::set<int> out(h.program->Session().pool.begin(), h.program->Session().pool.end());
        for (const auto& [slot, winner] : h.program->Session().board) {
            EXPECT_EQ(out.count(winner.ticket), 0u) << slot;
        }
        const long long draw = h.program->Session().draw;
        // A reset roll took 15 out of the pool of 40: it runs dry before the special prize.
        for (int press = 0; press < 8 && h.program->Session().stage < 8; ++press) {
            h.Click(StartButton());
        }
        std::set<int> winners;
        for (const auto& [slot, winner] : h.program->Session().board) {
            EXPECT_TRUE(winners.insert(winner.ticket).second) << slot;
        }
        EXPECT_EQ(winners.size(), c.atTheEnd);
        h.services.AnswerQuestion(0);  // clear the board
        h.Click(ResetButton());
        h.Click(StartButton());
        EXPECT_EQ(h.program->Session().draw, draw + 1);
    }
}

// What the program writes after a draw ends (a reset of the full board, the special prize
// redrawn) leaves nothing to restore and nothing to complain about.
TEST(Recovery, RecordsAfterTheEndAreNoDamage) {
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "redraw");
        auto first = std::make_unique<Harness>();
        Install(*first, testing::Roster(45));  // five left after the draw, to redraw from
        StartAnswering(*first);
        first->services.AnswerAllQuestions(0);
        for (int press = 0; press < 8; ++press) {
            first->Click(StartButton());
        }
        if (reset) {
            first->services.AnswerQuestion(1);  // tonight's winners stay out
            first->Click(ResetButton());
        } else {
            first->Input(SpecialPrizeSlot(), Event::DoubleClick);
        }
        const RecordKind last = ParseJournal(first->dir.Read("date/抽奖记录.txt")).back().kind;
        ASSERT_EQ(last, reset ? RecordKind::Reset : RecordKind::Redraw);
        Harness again(first->dir);
        StartAnswering(again);
        EXPECT_TRUE(again.services.questionButtons.empty());
        for (const auto& m : again.services.messages) {
            EXPECT_EQ(GbkToUtf8(m.text).find("无法恢复"), std::string::npos) << GbkToUtf8(m.text);
        }
    }
}

// A press cut short is taken out of the journal when the draw is restored: the press drawn
// again, and a second crash later, restore as cleanly as the first.
TEST(Recovery, ADrawMendedOnceRestoresAgain) {
    auto first = std::make_unique<Harness>();
    Install(*first, testing::Roster(40));
    first->dir.Write("date/抽奖记录.txt", Bytes({{Build(1)},
                                                 Press(1, 1, "三等奖", 1, {1, 2, 3, 4, 5}),
                                                 Press(1, 2, "三等奖", 6, {6, 7, 8})}));
    first->services.AnswerQuestion(0);
    StartAnswering(*first);
    ASSERT_EQ(first->program->Session().stage, 1);
    first->Click(StartButton());
    ASSERT_EQ(first->program->Session().stage, 2);
    const Snapshot expected = Take(*first);

    Harness again(first->dir);
    again.services.AnswerQuestion(0);
    StartAnswering(again);
    ASSERT_EQ(again.services.questionButtons.size(), 1u);
    EXPECT_EQ(Take(again), expected);
    EXPECT_EQ(again.program->Session().board.size(), 10u);
}

}  // namespace
}  // namespace lottery
