// Several draws in one evening: tonight's winners stay out of the next draw, after a restart
// too, unless the operator lets everyone take part again; the draw stays verifiable.
#include "engine/Evening.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "designs/Controls.h"
#include "engine/DrawCheck.h"
#include "engine/Recovery.h"
#include "journal/Journal.h"
#include "lists/RosterLines.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"
#include "support/Programmes.h"
#include "support/Verified.h"

namespace lottery {
namespace {

using testing::Harness;

const char* const kJournal = "date/抽奖记录.txt";
const char* const kList = "date/本次抽奖名单.txt";

void Install(Harness& h, const std::string& list) {
    const std::string path = h.dir.Write("名单.txt", list);
    h.dir.Write("date/pos.ini", testing::Entry("lujing", path) + testing::Entry("一等奖", "1") +
                                    testing::Entry("二等奖", "1") + testing::Entry("三等奖", "1"));
    h.services.AnswerAllMessages(true);
}

void Start(Harness& h) {
    h.Start();
    h.program->Session().mode = DisplayMode::Name;
}

// Presses until the draw ends, or at most `presses` times.
void Press(Harness& h, int presses = 8) {
    for (int p = 0; p < presses && h.program->Session().stage < 8; ++p) {
        h.Click(StartButton());
    }
}

std::set<int> BoardTickets(Harness& h) {
    std::set<int> tickets;
    for (const auto& [slot, winner] : h.program->Session().board) {
        tickets.insert(winner.ticket);
    }
    return tickets;
}

bool Shares(const std::set<int>& a, const std::set<int>& b) {
    return std::any_of(a.begin(), a.end(), [&b](int t) { return b.count(t) > 0; });
}

bool Noticed(Harness& h, const std::string& utf8) {
    return std::any_of(
        h.services.notices.begin(), h.services.notices.end(),
        [&utf8](const auto& n) { return GbkToUtf8(n.text).find(utf8) != std::string::npos; });
}

std::vector<JournalRecord> Records(Harness& h) {
    return ParseJournal(h.dir.Read(kJournal));
}

// The draw's exclusions as the journal has them.
std::vector<int> Excluded(Harness& h, long long draw) {
    for (const JournalRecord& r : Records(h)) {
        if (r.kind == RecordKind::Exclude && r.draw == draw) {
            return r.excluded;
        }
    }
    return {};
}

using testing::ExpectVerified;

TEST(TicketRanges, WriteAndReadBack) {
    const struct {
        std::vector<int> tickets;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{7}, "7"},
        {{3, 17, 40, 41, 42, 43, 44}, "3,17,40-44"},
        {{1, 2, 4, 5}, "1-2,4-5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TicketRanges(c.tickets), c.text);
        if (!c.tickets.empty()) {
            EXPECT_EQ(ParseTicketRanges(c.text), c.tickets) << c.text;
        }
    }
    for (const char* bad : {"0", "3,3", "5,4", "4-3", "3,", ",3", "a", "1-", "-2", "1-1000001"}) {
        EXPECT_FALSE(ParseTicketRanges(bad)) << bad;
    }
}

// Who counts as tonight's winner, from the records alone: a board reset or ended counts, and
// so does a winner replaced by a redraw (called and absent, not called again tonight), and a
// draw of the small hours; a draw given up does not, nor one before "all take part again".
TEST(TonightsWinners, FromTheRecords) {
    const std::string list = testing::Roster(40);
    const std::string sha = Sha256Hex(list);
    const auto build = [&sha](long long draw, const char* time) {
        JournalRecord r;
        r.kind = RecordKind::Build;
        r.draw = draw;
        r.time = time;
        r.count = 40;
        r.mode = "姓名"_gbk;
        r.sha256 = sha;
        return r;
    };
    const auto pick = [](long long draw, const char* slot, int ticket) {
        JournalRecord r;
        r.kind = RecordKind::Pick;
        r.draw = draw;
        r.stage = 1;
        r.slot = slot;
        r.ticket = ticket;
        r.shown = NumberToText(ticket);
        return r;
    };
    const auto kind = [](long long draw, RecordKind k) {
        JournalRecord r;
        r.kind = k;
        r.draw = draw;
        return r;
    };
    JournalRecord redraw = pick(2, "三等奖2", 12);
    redraw.kind = RecordKind::Redraw;
    redraw.oldTicket = 11;
    JournalRecord givenUp = pick(3, "三等奖1", 21);
    givenUp.kind = RecordKind::Redraw;
    givenUp.oldTicket = 20;
    JournalRecord reset = kind(2, RecordKind::Reset);
    reset.board = {{"三等奖1", "10"}, {"三等奖2", "12"}};
    const std::vector<JournalRecord> records = {
        build(1, "2026-12-31 03:59:59"),
        pick(1, "三等奖1", 1),
        kind(1, RecordKind::End),
        build(2, "2026-12-31 04:00:01"),
        pick(2, "三等奖1", 10),
        pick(2, "三等奖2", 11),
        pick(2, "", 30),
        redraw,
        reset,
        pick(2, "三等奖1", 13),  // rolling at the reset
        build(3, "2026-12-31 19:00:00"),
        pick(3, "三等奖1", 20),
        givenUp,
        kind(3, RecordKind::Abandon),
        build(4, "2026-12-31 19:30:00"),
        pick(4, "三等奖1", 25),
    };
    const Tonight tonight = TonightsWinners(records, list, "");
    EXPECT_EQ(tonight.tickets, (std::vector<int>{1, 10, 11, 12, 13, 25}));
    EXPECT_EQ(tonight.absent, 1u) << "11 was called and not there: kept out, won nothing";
    EXPECT_EQ(tonight.Count(), 5u);
    EXPECT_TRUE(tonight.unmatched.empty());
    EXPECT_EQ(tonight.lastDraw, 4);

    std::vector<JournalRecord> again = records;
    again.push_back(kind(4, RecordKind::Rejoin));
    again.push_back(build(5, "2026-12-31 20:10:00"));
    again.push_back(pick(5, "三等奖1", 7));
    EXPECT_EQ(TonightsWinners(again, list, "").tickets, (std::vector<int>{7}));
}

// A draw of another evening is asked about at the first press, never let go by the clock
// alone: an evening runs from 06:00 to 06:00.
TEST(EarlierEvening, AskedOnlyForAnotherEvening) {
    const auto build = [](const char* time) {
        JournalRecord r;
        r.kind = RecordKind::Build;
        r.draw = 1;
        r.time = time;
        return r;
    };
    struct Case {
        const char* last;
        const char* now;
        bool asked;
    };
    for (const Case& c : std::vector<Case>{
             {"2026-12-31 20:00:00", "2026-12-31 23:59:00", false},
             {"2026-12-31 23:50:00", "2027-01-01 01:30:00", false},  // past midnight
             {"2026-12-30 15:00:00", "2026-12-31 20:00:00", true},   // the afternoon before
             {"2026-12-31 21:00:00", "2027-01-01 14:00:00", true},   // the clock 17 h ahead
             {"2026-12-31 21:00:00", "2026-12-30 21:00:00", true},   // and a day behind
             {"2026-12-31 21:00:00", "not a time", false},
         }) {
        const auto asked = EarlierEvening({build(c.last)}, c.now);
        EXPECT_EQ(asked.has_value(), c.asked) << c.last << " / " << c.now;
        if (asked) {
            EXPECT_EQ(*asked, c.last);
        }
    }
    JournalRecord rejoin;
    rejoin.kind = RecordKind::Rejoin;
    EXPECT_FALSE(EarlierEvening({build("2026-12-30 15:00:00"), rejoin}, "2026-12-31 20:00:00"));
}

// The laptop's clock put 17 hours ahead between two draws: the first press asks whether this
// is a new evening. The marked answer keeps tonight's winners out; a new evening lets all
// take part and says so in the journal; cancel starts nothing.
TEST(Evening, TheClockDoesNotEndTheEvening) {
    struct Case {
        int answer;
        std::size_t out;
        int stage;
    };
    for (const Case& c : {Case{0, 36, 1}, Case{1, 0, 1}, Case{2, 0, 0}}) {
        Harness h;
        Install(h, testing::Roster(100));
        Start(h);
        Press(h);
        h.services.AnswerQuestion(1);  // keep them out
        h.Click(ResetButton());
        h.services.clock = "2027-01-01 14:00:00";
        h.services.AnswerQuestion(c.answer);
        h.Click(StartButton());
        EXPECT_EQ(h.services.questionDefaults.back(), 0) << "keeping them out is marked";
        EXPECT_EQ(
            GbkToUtf8(h.services.messages.back().text).rfind("上一次抽奖是在 2026-12-31 20:", 0),
            0u);
        EXPECT_EQ(h.program->Session().stage, c.stage) << c.answer;
        EXPECT_EQ(Excluded(h, 2).size(), c.out) << c.answer;
        const auto records = Records(h);
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const auto& r) { return r.kind == RecordKind::Rejoin; }),
                  c.answer == 1 ? 1 : 0);
        if (c.stage == 1) {
            // Asked once: the evening's next draw is of the same day as the clock.
            Press(h);
            h.services.AnswerQuestion(1);
            h.Click(ResetButton());
            const std::size_t asked = h.services.messages.size();
            h.Click(StartButton());
            EXPECT_EQ(h.services.messages.size(), asked);
            EXPECT_EQ(Excluded(h, 3).size(), c.out + 36);
            ExpectVerified(h);
        }
    }
}

// A reset while a press's winners are big on the stage, before they reach the board: its
// question counts them, and they stay out with the marked answer, after a press and after a
// prize added on the night.
TEST(Evening, AResetWhileWinnersAreBigKeepsThemOut) {
    for (const bool extra : {false, true}) {
        Harness h;
        const std::string list = h.dir.Write("名单.txt", testing::Roster(60));
        h.dir.Write("date/pos.ini", testing::Entry("lujing", list));
        h.dir.Write("date/系统配置.ini",
                    testing::Section(testing::Programme({{"幸运奖", 5, 5}, {"一等奖", 5, 5}})));
        h.services.AnswerAllMessages(true);
        h.Start();
        if (extra) {
            h.Click(StartButton());
            h.services.AnswerText("惊喜奖"_gbk);
            h.services.AnswerText("2");
        }
        bool reset = false;
        h.services.onPause = [&] {
            if (!reset && h.model.Visible(SpotlightFrame())) {
                reset = true;
                h.services.AnswerQuestion(1);  // tonight's winners stay out
                h.Click(ResetButton());
            }
        };
        if (extra) {
            h.model.Raise(ExtraPrizeItem(), Event::Selected);
        } else {
            h.Click(StartButton());
        }
        h.services.onPause = nullptr;
        ASSERT_TRUE(reset) << extra;
        const std::size_t big = extra ? 2 : 5;
        const std::size_t before = extra ? 5 : 0;
        EXPECT_EQ(GbkToUtf8(h.services.messages.back().text)
                      .rfind("奖池名单上已有 " + std::to_string(before + big) + " 位中奖者。", 0),
                  0u)
            << extra;
        h.Click(StartButton());
        EXPECT_EQ(Excluded(h, 2).size(), before + big) << extra;
        EXPECT_EQ(h.program->Session().pool.size(), 60 - before - big - 5) << extra;
    }
}

// Two draws with the default answer share no winner; the question says how many stay out;
// the second draw's pool and its record leave them out, and it verifies.
TEST(Evening, TwoDrawsShareNoWinner) {
    Harness h;
    Install(h, testing::Roster(100));
    Start(h);
    Press(h);
    const std::set<int> first = BoardTickets(h);
    ASSERT_EQ(first.size(), 36u);

    h.services.AnswerQuestion(1);  // the marked answer
    h.Click(ResetButton());
    EXPECT_EQ(
        GbkToUtf8(h.services.messages.back().text).rfind("奖池名单上已有 36 位中奖者。确定", 0),
        0u);
    EXPECT_EQ(h.services.questionDefaults.back(), 1);
    EXPECT_EQ(GbkToUtf8(h.services.questionButtons.back().at(0)), "清空，所有人重新参加");

    h.Click(StartButton());
    EXPECT_TRUE(Noticed(h, "今晚已中奖的 36 位不参加这次抽奖，奖池还有 64 人。"));
    EXPECT_EQ(Excluded(h, 2), std::vector<int>(first.begin(), first.end()));
    for (int t : h.program->Session().pool) {
        EXPECT_EQ(first.count(t), 0u) << t;
    }
    Press(h);
    EXPECT_EQ(h.program->Session().stage, 8);
    EXPECT_FALSE(Shares(first, BoardTickets(h)));
    ExpectVerified(h);
    // The certificate counts positions in the pool without them.
    const std::string certificate =
        GbkToUtf8(DrawCertificate(Records(h), 2, h.program->Session().people));
    EXPECT_NE(certificate.find("今晚已中奖、不参加这次抽奖的票号：" +
                               TicketRanges(std::vector<int>(first.begin(), first.end())) +
                               "（奖池 64 人）"),
              std::string::npos)
        << certificate;
    EXPECT_NE(certificate.find("奖池 64 人中的位置"), std::string::npos) << certificate;
}

// Across a restart: the program killed in the second draw restores its pool without the
// first draw's winners; a third draw after another restart leaves out both, says that fewer
// remain than the prizes, and draws as many as there are.
TEST(Evening, AcrossARestartWithRestore) {
    auto first = std::make_unique<Harness>();
    Install(*first, testing::Roster(100));
    Start(*first);
    Press(*first);
    const std::set<int> won1 = BoardTickets(*first);
    first->services.AnswerQuestion(1);
    first->Click(ResetButton());
    Press(*first, 3);
    const std::set<int> part = BoardTickets(*first);

    Harness again(first->dir);
    Install(again, testing::Roster(100));
    again.services.AnswerQuestion(0);  // restore
    Start(again);
    ASSERT_EQ(again.program->Session().stage, 3);
    EXPECT_EQ(BoardTickets(again), part);
    const std::vector<int>& pool = again.program->Session().pool;
    EXPECT_EQ(pool.size(), 100u - 36u - 15u);
    for (int t : pool) {
        EXPECT_EQ(won1.count(t), 0u) << t;
    }
    Press(again);
    const std::set<int> won2 = BoardTickets(again);
    EXPECT_EQ(won2.size(), 36u);
    EXPECT_FALSE(Shares(won1, won2));
    ExpectVerified(again);

    // No reset this time: a restart, and the next draw leaves both draws' winners out.
    Harness third(first->dir);
    Install(third, testing::Roster(100));
    Start(third);
    third.Click(StartButton());
    const int prizes = third.program->Session().plan.Total() + 1;
    EXPECT_TRUE(Noticed(third, "今晚已中奖的 72 位不参加这次抽奖，奖池还有 28 人。"));
    EXPECT_TRUE(Noticed(third, "奖项共 " + std::to_string(prizes) +
                                   " 个，比奖池的人数多：这次只抽出 28 位中奖者。"));
    Press(third);
    const std::set<int> won3 = BoardTickets(third);
    EXPECT_FALSE(Shares(won1, won3));
    EXPECT_FALSE(Shares(won2, won3));
    EXPECT_TRUE(third.program->Session().pool.empty());
    EXPECT_GE(won3.size(), 24u);  // the pool ran dry; the four special-round drums took none
    ExpectVerified(third);
}

// "All take part again" lets tonight's winners back, and is itself in the journal: the next
// reset counts only the winners since.
TEST(Evening, AllTakePartAgain) {
    Harness h;
    Install(h, testing::Roster(40));
    Start(h);
    Press(h);
    h.services.AnswerQuestion(0);
    h.Click(ResetButton());
    EXPECT_EQ(Records(h).back().kind, RecordKind::Rejoin);
    h.Click(StartButton());
    EXPECT_EQ(h.program->Session().pool.size(), 35u);
    EXPECT_TRUE(Excluded(h, 2).empty());

    h.services.AnswerQuestion(1);
    h.Click(ResetButton());
    EXPECT_EQ(
        GbkToUtf8(h.services.messages.back().text).rfind("奖池名单上已有 5 位中奖者。确定", 0), 0u);
    // Nothing is on the board, but tonight has winners: the reset still offers to let them back.
    h.services.AnswerQuestion(0);
    h.Click(ResetButton());
    EXPECT_EQ(GbkToUtf8(h.services.messages.back().text).rfind("今晚一共已有 5 位中奖者。确定", 0),
              0u);
    h.Click(StartButton());
    EXPECT_EQ(h.program->Session().pool.size(), 35u);
}

// A list changed between the draws: the winners are found by their line or their name; a
// name the new list has twice is reported and stays in the pool.
TEST(Evening, AChangedList) {
    Harness h;
    const std::string before = testing::Roster(60);
    Install(h, before);
    Start(h);
    Press(h, 1);
    const std::vector<std::string> lines = SplitLines(before);
    std::vector<std::string> won;
    for (int t : BoardTickets(h)) {
        won.push_back(NameOnLine(lines[static_cast<std::size_t>(t - 1)], t));
    }
    ASSERT_EQ(won.size(), 5u);
    h.services.AnswerQuestion(1);
    h.Click(ResetButton());

    // Two newcomers at the top, and a namesake of the first winner at the end.
    std::vector<std::string> names = {"新来甲"_gbk, "新来乙"_gbk};
    for (int t = 1; t <= 60; ++t) {
        names.push_back(NameOnLine(lines[static_cast<std::size_t>(t - 1)], t));
    }
    names.push_back(won[0]);
    std::string after;
    for (std::size_t i = 0; i < names.size(); ++i) {
        after += NumberToText(static_cast<long long>(i + 1)) + names[i] +
                 NumberToText(static_cast<long long>(i + 1)) + "\r\n";
    }
    h.model.SetCaption(ParticipantBox(), after);
    h.services.AnswerQuestion(1);  // go on
    h.Click(StartButton());
    // The operator is told before the first press, not the hall.
    EXPECT_EQ(GbkToUtf8(h.services.messages.back().text)
                  .rfind("名单换过，今晚有 1 位中奖者在现在的名单里认不出来（同名或没有工号）：" +
                             GbkToUtf8(won[0]),
                         0),
              0u);
    EXPECT_EQ(h.services.questionDefaults.back(), 0) << "checking the list first is marked";
    EXPECT_FALSE(Noticed(h, "认不出来"));
    const std::vector<int> out = Excluded(h, 2);
    ASSERT_EQ(out.size(), 4u);
    for (int t : out) {
        const std::string& name = names[static_cast<std::size_t>(t - 1)];
        EXPECT_NE(std::find(won.begin() + 1, won.end(), name), won.end()) << GbkToUtf8(name);
    }
    ExpectVerified(h, 2);  // the list of the first draw is not the one kept
}

// Tonight's winners are people, not lines: through two list changes (the order turned, a
// column added then dropped, newcomers, a namesake of each winner in another department)
// every winner of both draws stays out of the third, found by 工号 or, without one, by the
// name and the department; nobody is asked about.
TEST(Evening, WinnersFoundByPersonThroughListChanges) {
    struct Person {
        std::string key;  // who they are, for the test
        std::string name;
        std::string columns;
    };
    const auto text = [](const std::vector<Person>& people) {
        std::string out;
        for (std::size_t i = 0; i < people.size(); ++i) {
            const std::string k = NumberToText(static_cast<long long>(i + 1));
            out += k + people[i].name + k + people[i].columns + "\r\n";
        }
        return out;
    };
    const auto keys = [](const std::vector<Person>& people, const auto& tickets) {
        std::set<std::string> out;
        for (int t : tickets) {
            out.insert(people[static_cast<std::size_t>(t - 1)].key);
        }
        return out;
    };
    for (const bool staff : {true, false}) {
        std::vector<Person> a;
        for (int i = 1; i <= 60; ++i) {
            const std::string n = NumberToText(i);
            a.push_back({n, "人"_gbk + n,
                         (staff ? "\t工号：E"_gbk + NumberToText(1000 + i) : std::string()) +
                             "\t部门：部"_gbk + NumberToText(i % 4)});
        }
        Harness h;
        Install(h, text(a));
        Start(h);
        h.Click(StartButton());
        const std::set<int> first = BoardTickets(h);
        const std::set<std::string> won1 = keys(a, first);
        h.services.AnswerQuestion(1);
        h.Click(ResetButton());

        std::vector<Person> b;
        for (auto p = a.rbegin(); p != a.rend(); ++p) {
            b.push_back({p->key, p->name, p->columns + "\t类别：正式"_gbk});
        }
        for (int t : first) {
            const Person& winner = a[static_cast<std::size_t>(t - 1)];
            b.push_back({"namesake of " + winner.key, winner.name,
                         (staff ? "\t工号：F"_gbk + NumberToText(t) : std::string()) +
                             "\t部门：新部\t类别：正式"_gbk});
        }
        h.model.SetCaption(ParticipantBox(), text(b));
        h.Click(StartButton());
        EXPECT_EQ(keys(b, Excluded(h, 2)), won1) << staff;
        const std::set<std::string> won2 = keys(b, BoardTickets(h));
        h.services.AnswerQuestion(1);
        h.Click(ResetButton());

        std::vector<Person> c = {{"newcomer", "新来丙"_gbk, "\t部门：部1"_gbk}};
        for (std::size_t i = 0; i < b.size(); ++i) {
            Person p = b[(i * 7) % b.size()];
            p.columns.erase(p.columns.find("\t类别"_gbk));
            c.push_back(p);
        }
        const std::size_t asked = h.services.messages.size();
        h.model.SetCaption(ParticipantBox(), text(c));
        h.Click(StartButton());
        EXPECT_EQ(h.services.messages.size(), asked) << staff;
        std::set<std::string> both = won1;
        both.insert(won2.begin(), won2.end());
        EXPECT_EQ(keys(c, Excluded(h, 3)), both) << staff;
    }
}

// A journal written before exclusions existed (no such records, a draw cut short) still
// restores, and a classic draw is recorded exactly as before: no record of exclusions.
TEST(Evening, AnOlderJournalRestoresAndVerifies) {
    auto first = std::make_unique<Harness>();
    Install(*first, testing::Roster(40));
    Start(*first);
    Press(*first, 2);
    const auto records = Records(*first);
    EXPECT_TRUE(std::none_of(records.begin(), records.end(),
                             [](const auto& r) { return r.kind == RecordKind::Exclude; }));
    const std::set<int> part = BoardTickets(*first);

    Harness again(first->dir);
    Install(again, testing::Roster(40));
    again.services.AnswerQuestion(0);
    Start(again);
    EXPECT_EQ(BoardTickets(again), part);
    Press(again);
    EXPECT_EQ(again.program->Session().stage, 8);
    ExpectVerified(again);
}

}  // namespace
}  // namespace lottery
