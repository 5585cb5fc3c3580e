#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "journal/Journal.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "designs/Controls.h"
#include "engine/DrawCheck.h"
#include "engine/DrawEngine.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::SoundRecord;

// Every slot of the board, as the reset writes them.
std::vector<ControlRef> AllSlots() {
    std::vector<ControlRef> slots;
    for (int k = 1; k <= 20; ++k)
        slots.push_back(BoardSlot(Prize::Third, k));
    for (int k = 1; k <= 10; ++k)
        slots.push_back(BoardSlot(Prize::Second, k));
    for (int k = 1; k <= 5; ++k)
        slots.push_back(BoardSlot(Prize::First, k));
    slots.push_back(SpecialPrizeSlot());
    return slots;
}

class Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Start();
        h.SetText(SoundBox(Sound::Start), "start.wav");
        h.SetText(SoundBox(Sound::Rolling), "roll.wav");
        h.SetText(SoundBox(Sound::End), "end.wav");
        h.SetText(SoundBox(Sound::Award), "award.wav");
        state().mode = DisplayMode::Number;
        h.services.sounds.clear();         // the background music of the start
        h.services.AnswerAllQuestions(0);  // resets of a filled board are confirmed
    }
    DrawSession& state() { return h.program->Session(); }
    void Participants(int n) { h.model.SetCaption(ParticipantBox(), testing::Roster(n)); }
    std::string Caption(const ControlRef& ref) { return h.Text(ref); }
    bool ButtonEnabled() { return !h.model.Disabled(StartButton()); }
    // A fresh full draw of 40 participants, pressed on to the given stage.
    void DrawUpTo(int stage) {
        h.services.AnswerAllMessages(true);
        h.Click(ResetButton());
        state().plan = {5, 10, 20};
        Participants(40);
        while (state().stage < stage) {
            h.Click(StartButton());
        }
    }
    // Messages shown from index `from` on, as UTF-8.
    std::vector<std::string> MessagesSince(std::size_t from) {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < h.services.messages.size(); ++i) {
            texts.push_back(GbkToUtf8(h.services.messages[i].text));
        }
        return texts;
    }
    // Notices shown on the stage from index `from` on, as UTF-8.
    std::vector<std::string> NoticesSince(std::size_t from) {
        std::vector<std::string> texts;
        for (std::size_t i = from; i < h.services.notices.size(); ++i) {
            texts.push_back(GbkToUtf8(h.services.notices[i].text));
        }
        return texts;
    }
    std::string LastNotice() {
        return h.services.notices.empty() ? "" : GbkToUtf8(h.services.notices.back().text);
    }
    Harness h;
};

struct PlanCase {
    PrizePlan plan;
    std::vector<int> stages;  // DrawStage after each press
    int picks;
};

// What the hall reads once the last winner has been shown and the presenter goes on.
constexpr const char* kEndWords = "今晚的抽奖到此结束，恭喜所有中奖者！";

// The plan of 5, 10 and 20 prizes fills the designed board; the other seven fill a board of
// their own (below).
TEST_F(Draw, TheClassicPlanPlaysItsStagesAndEmptiesAMinimalPool) {
    const PlanCase cases[] = {
        {{5, 10, 20}, {1, 2, 3, 4, 5, 6, 7, 8}, 40},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.plan.first << "/" << c.plan.second << "/" << c.plan.third);
        Harness& hh = h;
        hh.services.AnswerAllMessages(true);
        hh.Click(ResetButton());  // a fresh draw for each plan
        state().plan = c.plan;
        const int n = c.plan.Total() + 5;
        ASSERT_EQ(c.picks, n);
        Participants(n);

        std::vector<int> stages;
        std::map<int, std::vector<std::string>> messages;
        int picked = 0;
        for (std::size_t press = 0; press < c.stages.size(); ++press) {
            const std::size_t before = hh.services.notices.size();
            const std::size_t boxes = hh.services.messages.size();
            const std::size_t poolBefore = press == 0 ? n : state().pool.size();
            ASSERT_TRUE(hh.Click(StartButton()));
            stages.push_back(state().stage);
            const int took = static_cast<int>(poolBefore - state().pool.size());
            EXPECT_EQ(took, (c.plan.first == 3 && state().stage == 7) ? 3 : 5);
            picked += took;
            messages[state().stage] = NoticesSince(before);
            EXPECT_EQ(MessagesSince(boxes), std::vector<std::string>{}) << "no box over the stage";
        }
        EXPECT_EQ(stages, c.stages);
        EXPECT_EQ(picked, n);
        EXPECT_TRUE(state().pool.empty());
        EXPECT_FALSE(hh.Click(StartButton()));  // disabled once the draw is over
        // The special prize alone on the stage; the evening's last words at the next key.
        EXPECT_FALSE(hh.model.Visible(NoticeFrame()));
        EXPECT_TRUE(hh.model.Visible(SpotlightFrame()));
        EXPECT_TRUE(hh.Input(MainWindowRef(), Event::NextKey));
        EXPECT_EQ(LastNotice(), kEndWords);

        // Notices on the stage: none at the first press (the list's lines are the
        // operator's), one after the third, second and first prizes.
        for (int s : c.stages) {
            std::vector<std::string> expected;
            if (s == 4)
                expected.push_back("三等奖抽取完毕！");
            if (s == 6)
                expected.push_back("二等奖抽取完毕！");
            if (s == 7)
                expected.push_back("一等奖抽取完毕！");
            EXPECT_EQ(messages[s], expected) << "stage " << s;
        }

        // The board: unplayed stages keep "待抽奖", the first-prize press with three prizes
        // leaves its outer slots empty, every ticket on it is different.
        std::set<std::string> tickets;
        auto expectTicket = [&](const ControlRef& slot) {
            const std::string t = Caption(slot);
            EXPECT_GT(TextToInteger(t), 0) << slot.control << " holds " << t;
            EXPECT_TRUE(tickets.insert(t).second) << t << " twice, in " << slot.control;
        };
        for (int k = 1; k <= 20; ++k) {
            if (c.plan.third == 15 && k >= 11 && k <= 15) {
                EXPECT_EQ(Caption(BoardSlot(Prize::Third, k)), "待抽奖");
            } else {
                expectTicket(BoardSlot(Prize::Third, k));
            }
        }
        for (int k = 1; k <= 10; ++k) {
            if (c.plan.second == 5 && k <= 5) {
                EXPECT_EQ(Caption(BoardSlot(Prize::Second, k)), "待抽奖");
            } else {
                expectTicket(BoardSlot(Prize::Second, k));
            }
        }
        for (int k = 1; k <= 5; ++k) {
            if (c.plan.first == 3 && (k == 1 || k == 5)) {
                EXPECT_EQ(Caption(BoardSlot(Prize::First, k)), "");
            } else {
                expectTicket(BoardSlot(Prize::First, k));
            }
        }
        expectTicket(SpecialPrizeSlot());
        EXPECT_EQ(Caption(SpecialPrizeSlot()), Caption(DrumLabel(1)));
        for (int k = 1; k <= 5; ++k) {
            EXPECT_FALSE(h.model.Visible(DrumLabel(k)));
        }
        EXPECT_EQ(Caption(StartButton()), "抽奖结束");
        EXPECT_FALSE(ButtonEnabled());
    }
}

// Every other plan: as many presses as its prizes need, five a press and the rest of a prize
// in its last one, a drum for each winner, the notices after each prize, and a board with
// exactly its prizes' places, each filled once; only the winners leave the pool.
TEST_F(Draw, EveryOtherPlanFillsABoardOfItsTrueCounts) {
    const PrizePlan plans[] = {{5, 10, 15}, {5, 5, 20}, {5, 5, 15}, {3, 10, 20},
                               {3, 10, 15}, {3, 5, 20}, {3, 5, 15}};
    for (const PrizePlan& plan : plans) {
        SCOPED_TRACE(::testing::Message() << plan.first << "/" << plan.second << "/" << plan.third);
        h.services.AnswerAllMessages(true);
        h.Click(ResetButton());
        state().plan = plan;
        const int n = plan.Total() + 5;
        Participants(n);
        // Each press's winners: third prizes five at a time, then the second, the first
        // prizes (three or five in one press) and the special prize alone.
        std::vector<int> presses;
        for (int left = plan.third; left > 0; left -= 5) {
            presses.push_back(std::min(5, left));
        }
        for (int left = plan.second; left > 0; left -= 5) {
            presses.push_back(std::min(5, left));
        }
        presses.push_back(plan.first);
        presses.push_back(1);
        const std::vector<std::string> ends = {"三等奖抽取完毕！", "二等奖抽取完毕！",
                                               "一等奖抽取完毕！"};
        int prizeEnds = 0;
        int picked = 0;
        for (std::size_t press = 0; press < presses.size(); ++press) {
            const std::size_t before = h.services.notices.size();
            const std::size_t boxes = h.services.messages.size();
            const std::size_t poolBefore = press == 0 ? n : state().pool.size();
            ASSERT_TRUE(h.Click(StartButton())) << "press " << press;
            const int took = static_cast<int>(poolBefore - state().pool.size());
            EXPECT_EQ(took, presses[press]) << "press " << press;
            picked += took;
            const bool last = press + 1 == presses.size();
            int drums = 0;
            for (int k = 1; k <= kDrums; ++k) {
                drums += h.model.Visible(DrumLabel(k)) ? 1 : 0;
            }
            if (!last) {
                EXPECT_EQ(drums, took) << "press " << press;
            }
            const std::vector<std::string> notices = NoticesSince(before);
            const bool endsPrize = !last && (press + 1 == presses.size() - 1 ||
                                             static_cast<int>(press + 1) == (plan.third + 4) / 5 ||
                                             static_cast<int>(press + 1) ==
                                                 (plan.third + 4) / 5 + (plan.second + 4) / 5);
            std::vector<std::string> expected;
            if (endsPrize) {
                expected.push_back(ends[static_cast<std::size_t>(prizeEnds++)]);
            }
            EXPECT_EQ(notices, expected) << "press " << press;
            EXPECT_EQ(MessagesSince(boxes), std::vector<std::string>{}) << "no box over the stage";
        }
        EXPECT_EQ(prizeEnds, 3);
        EXPECT_EQ(picked, plan.Total() + 1);
        EXPECT_EQ(state().pool.size(), 4u);
        EXPECT_FALSE(h.Click(StartButton()));  // disabled once the draw is over
        EXPECT_EQ(Caption(StartButton()), "抽奖结束");

        // The board holds each prize's places, every one filled, nobody twice.
        std::set<int> tickets;
        const PrizeProgramme programme = ClassicProgramme(plan);
        for (const ProgrammePrize& prize : programme) {
            for (int place = 1; place <= prize.count; ++place) {
                const Winner* w = state().WinnerAt(ProgrammeSlot(prize, place));
                ASSERT_NE(w, nullptr) << GbkToUtf8(prize.name) << place;
                EXPECT_TRUE(tickets.insert(w->ticket).second) << w->ticket << " twice";
            }
        }
        EXPECT_EQ(state().board.size(), static_cast<std::size_t>(plan.Total() + 1));
    }
}

TEST_F(Draw, TooFewParticipantsAreRefusedAndNothingChanges) {
    state().plan = {5, 10, 20};
    Participants(39);
    state().pool = {42};
    h.Click(StartButton());
    EXPECT_TRUE(h.services.messages.empty());
    ASSERT_EQ(h.services.notices.size(), 1u);
    EXPECT_EQ(LastNotice(), "对不起！您的中奖数大于摇号人数，无法进行摇号！");
    EXPECT_EQ(state().stage, 0);
    EXPECT_EQ(state().pool, std::vector<int>{42});
    EXPECT_EQ(Caption(StartButton()), "开始抽奖");
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_TRUE(h.services.sounds.empty());
    EXPECT_EQ(h.Text(ParticipantCount()), "0") << "the count of the list at start, none";
    EXPECT_EQ(h.services.Now(), 0);

    // An empty list is refused, saying where a list comes from.
    for (const char* empty : {"", "\r\n\r\n"}) {
        h.model.SetCaption(ParticipantBox(), empty);
        h.Click(StartButton());
        EXPECT_EQ(LastNotice().rfind("还没有导入抽奖名单。\n请把鼠标移到屏幕最上方", 0), 0u)
            << LastNotice();
        EXPECT_EQ(state().stage, 0);
    }
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_TRUE(h.services.sounds.empty());
}

// The first press takes the list as it is now; its lines are the operator's, not the hall's.
TEST_F(Draw, FirstPressTakesTheListAsItIsNow) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.Click(StartButton());
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_EQ(NoticesSince(0), std::vector<std::string>{});
    EXPECT_EQ(h.Text(ParticipantCount()), "40");
    EXPECT_EQ(state().pool.size(), 35u);
    EXPECT_EQ(state().stage, 1);
}

// The list is checked before it is drawn: the operator sees the problems and chooses to
// number it anew, to go on as it is, or not to start.
TEST_F(Draw, TheFirstPressChecksTheList) {
    const std::string gapped = [] {
        std::string list;
        for (int i = 1; i <= 41; ++i) {
            if (i != 5) {
                list += NumberToText(i) + "人"_gbk + NumberToText(i) + "号"_gbk + NumberToText(i) +
                        "\r\n";
            }
        }
        return list + "\r\n";  // and a blank line at the end
    }();
    struct Case {
        const char* what;
        int answer;
        int stage;         // afterwards
        std::size_t pool;  // afterwards
        bool renumbered;
    };
    const Case cases[] = {
        {"renumber", 0, 1, 35, true},
        {"as it is", 1, 1, 36, false},  // 41 lines, the blank one a ticket of its own
        {"cancel", 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.services.messages.clear();
        h.services.questionButtons.clear();
        state().stage = 0;
        state().pool.clear();
        state().plan = {5, 10, 20};
        h.model.SetCaption(ParticipantBox(), gapped);
        h.services.AnswerAllMessages(true);
        h.services.AnswerQuestion(c.answer);
        h.Click(StartButton());
        ASSERT_FALSE(h.services.messages.empty());
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].text),
                  "名单有以下问题：\r\n"
                  "·空行 1 处：第41行\r\n"
                  "·编号与行号不符（有跳号或顺序不对）的 36 行：第5行编号为6、第6行编号为7、"
                  "第7行编号为8、第8行编号为9、第9行编号为10 等\r\n"
                  "\r\n自动编号会删去空行，把每一行按顺序写成“1张三1”的格式，姓名不变。");
        ASSERT_EQ(h.services.questionButtons.size(), 1u);
        EXPECT_EQ(h.services.questionButtons[0],
                  (std::vector<std::string>{"自动编号后开始"_gbk, "按原样开始"_gbk, "取消"_gbk}));
        EXPECT_EQ(state().stage, c.stage);
        EXPECT_EQ(state().pool.size(), c.pool);
        const std::string box = h.Text(ParticipantBox());
        if (c.renumbered) {
            EXPECT_EQ(box.rfind("1人1号1\r\n2人2号2\r\n3人3号3\r\n4人4号4\r\n5人6号5\r\n", 0), 0u);
            EXPECT_EQ(SplitLines(h.model.Caption(ParticipantBox())).size(), 40u);
            EXPECT_EQ(h.Text(ParticipantCount()), "40");
            EXPECT_EQ(GbkToUtf8(state().people[4].name), "人6号");
        } else {
            EXPECT_EQ(h.model.Caption(ParticipantBox()), gapped);
        }
        h.services.AnswerAllMessages(true);
        h.Click(ResetButton());
    }
}

// Every line end counts, so the participant on a line ended by a lone LF is in the pool
// like everyone else: the count the operator sees is the count drawn from.
TEST_F(Draw, MixedLineEndsPutEveryoneInThePool) {
    std::string list;
    int i = 0;
    for (const std::string& line : SplitLines(testing::Roster(40))) {
        ++i;
        list += line + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r");
    }
    state().plan = {5, 10, 20};
    h.model.SetCaption(ParticipantBox(), list);
    h.services.AnswerAllMessages(true);
    h.Click(StartButton());
    EXPECT_EQ(h.Text(ParticipantCount()), "40");
    EXPECT_EQ(state().pool.size() + 5, 40u);
    EXPECT_EQ(GbkToUtf8(state().people[39].name), "郑十丁");
}

// The rolling display draws from a generator of its own: however many ticks a press makes,
// the winners follow from the seed, the outside value and the list alone.
TEST_F(Draw, RollingTellsNothingOfTheWinners) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.rollRandom().Reseed(7);
    h.services.AnswerAllMessages(true);
    h.Click(StartButton());

    const std::vector<JournalRecord> records = Journal(h.services).Read();
    const auto proof = std::find_if(records.begin(), records.end(), [](const JournalRecord& r) {
        return r.kind == RecordKind::Proof;
    });
    ASSERT_NE(proof, records.end());
    PickGenerator alone(*FromHex(proof->seed), "",
                        ListFingerprint(SplitLines(testing::Roster(40))));
    std::vector<int> pool(40);
    std::iota(pool.begin(), pool.end(), 1);
    for (int k = 1; k <= 5; ++k) {
        const std::size_t i = alone.Next(pool.size());
        EXPECT_EQ(Caption(BoardSlot(Prize::Third, k)), std::to_string(pool[i]));
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Names come from the list as it was when the pool was built, not from an older copy.
TEST_F(Draw, NamesFollowTheListTheDrawWasBuiltFrom) {
    state().plan = {5, 10, 20};
    state().mode = DisplayMode::Name;
    std::string list;
    for (int i = 1; i <= 40; ++i) {
        list += NumberToText(i) + "新"_gbk + NumberToText(i) + "\r\n";
    }
    h.model.SetCaption(ParticipantBox(), list);
    h.services.AnswerAllMessages(true);
    h.services.AnswerQuestion(0);  // forty people of one name: go on
    h.Click(StartButton());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(Caption(BoardSlot(Prize::Third, k)), "新");
    }
}

// Periods and pauses of a first press, on the virtual clock.
struct PeriodLog : ModelObserver {
    explicit PeriodLog(Harness& harness) : h(harness) { h.model.AddObserver(this); }
    ~PeriodLog() override { h.model.RemoveObserver(this); }
    void Changed(const ControlRef& ref, Prop prop) override {
        if (prop == Prop::Period && ref == RollTimer(1)) {
            periods.emplace_back(h.services.Now(), h.model.Period(ref));
        }
        if (prop == Prop::Caption && ref == BoardSlot(Prize::Third, 1)) {
            copiedAt = h.services.Now();
        }
    }
    Harness& h;
    std::vector<std::pair<std::int64_t, int>> periods;
    std::int64_t copiedAt = -1;
};

TEST_F(Draw, VirtualTimingOfAPress) {
    state().plan = {5, 10, 20};
    Participants(40);
    std::map<std::string, int> ticks;
    for (int k = 1; k <= 5; ++k) {
        const std::string timer = RollTimer(k).control;
        h.model.On(RollTimer(k), Event::Tick, [this, k, timer, &ticks] {
            ++ticks[timer];
            h.program->Engine().RollTick(k);
        });
    }
    PeriodLog log(h);
    h.services.AnswerAllMessages(true);
    h.Click(StartButton());

    EXPECT_EQ(h.services.sleeps, std::vector<std::int64_t>{3000});
    const std::vector<std::pair<std::int64_t, int>> expected = {
        {3000, 100}, {5500, 150},  {7000, 200},  {8400, 250},
        {9700, 300}, {10900, 350}, {12000, 400}, {13000, 0}};
    EXPECT_EQ(log.periods, expected);
    EXPECT_EQ(log.copiedAt, 15000);  // the stage pause of 2000 ms before copying
    EXPECT_EQ(h.services.Now(), 15000);
    // 25 + 10 + 7 + 5 + 4 + 3 + 2 ticks per timer; none during the blocking sleep.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(ticks[RollTimer(k).control], 56) << k;
        EXPECT_EQ(h.model.Period(RollTimer(k)), 0);
    }

    // A later press: no count message, no start sound, no sleep.
    const std::size_t messages = h.services.messages.size();
    log.periods.clear();
    h.Click(StartButton());
    EXPECT_EQ(h.services.messages.size(), messages);
    EXPECT_EQ(h.services.sleeps.size(), 1u);
    ASSERT_FALSE(log.periods.empty());
    EXPECT_EQ(log.periods.front(), (std::pair<std::int64_t, int>{15000, 100}));
    EXPECT_EQ(h.services.Now(), 15000 + 10000 + 2000);
}

TEST_F(Draw, SoundsOfAPressInOrder) {
    state().plan = {5, 5, 15};
    Participants(30);
    h.services.AnswerAllMessages(true);
    using S = SoundRecord;
    auto ops = [&](std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < h.services.sounds.size(); ++i) {
            const S& s = h.services.sounds[i];
            out.push_back(s.op == S::StopAll ? "stop" : s.path + (s.loop ? " loop" : ""));
        }
        return out;
    };
    h.Click(StartButton());
    EXPECT_EQ(ops(0),
              (std::vector<std::string>{"start.wav", "stop", "roll.wav", "stop", "end.wav"}));
    std::size_t mark = h.services.sounds.size();
    h.Click(StartButton());
    EXPECT_EQ(ops(mark), (std::vector<std::string>{"stop", "roll.wav", "stop", "end.wav"}));
    for (int press = 3; press <= 5; ++press) {
        h.Click(StartButton());
    }
    mark = h.services.sounds.size();
    h.Click(StartButton());  // the special prize
    EXPECT_EQ(ops(mark),
              (std::vector<std::string>{"stop", "roll.wav", "stop", "end.wav", "award.wav loop"}));
}

TEST_F(Draw, ResetDuringTheRollingLetsThePressFillTheFirstStage) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.AnswerAllMessages(true);
    h.Click(StartButton());
    h.Click(StartButton());
    ASSERT_EQ(state().stage, 2);
    const std::int64_t t0 = h.services.Now();
    h.At(5000, [&] { h.Click(ResetButton()); });
    h.Click(StartButton());
    EXPECT_EQ(h.services.Now(), t0 + 10000 + 2000);
    EXPECT_EQ(state().stage, 1);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NE(Caption(BoardSlot(Prize::Third, k)), "待抽奖");
        EXPECT_EQ(Caption(BoardSlot(Prize::Third, 5 + k)), "待抽奖");
        EXPECT_EQ(Caption(BoardSlot(Prize::Third, 10 + k)), "待抽奖");
    }
    EXPECT_EQ(Caption(StartButton()), "继续抽奖");
    // The reset showed the next draw's commitment; this draw goes on, so it is gone again.
    EXPECT_FALSE(h.model.Visible(ProofFrame()));
    // The next press is a stage-2 press: no count message, the pool goes on.
    const std::size_t messages = h.services.messages.size();
    const std::size_t pool = state().pool.size();
    h.Click(StartButton());
    EXPECT_EQ(state().stage, 2);
    EXPECT_EQ(h.services.messages.size(), messages);
    EXPECT_EQ(state().pool.size(), pool - 5);
    // Every pick, before the reset and after it, came from the draw's one stream.
    const DrawCheckResult check =
        CheckDraws(ParseJournal(h.dir.Read("date/抽奖记录.txt")), testing::Roster(40));
    EXPECT_TRUE(check.agrees) << check.report;
}

// After a reset during the roll the operator may start a new draw at once, and presses
// clicked while the first one still rolls may draw it to its end: the rolling press then
// picks nothing, so no winner goes past the special prize and the draw stays ended.
TEST_F(Draw, ARollingPressAfterTheNewDrawEndedPicksNothing) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.AnswerAllMessages(true);
    h.services.AnswerAllQuestions(0);
    h.Click(StartButton());
    h.At(1000, [&] { h.Click(ResetButton()); });
    for (int k = 0; k < 300; ++k) {
        h.At(1500 + 500 * k, [&] { h.Click(StartButton()); });
    }
    h.Click(StartButton());
    ASSERT_EQ(state().stage, 8);
    EXPECT_EQ(Caption(StartButton()), "抽奖结束");
    EXPECT_FALSE(ButtonEnabled());
    for (const JournalRecord& r : ParseJournal(h.dir.Read("date/抽奖记录.txt"))) {
        EXPECT_LE(r.stage, 8);
    }
}

// A reset in a pause after the stage was counted clears the board for a new draw: the press
// leaves the board alone and the button offers a new start.
TEST_F(Draw, ResetInAPauseAfterTheRollingStartsANewDraw) {
    struct Case {
        int from;     // stage before the press
        int resetAt;  // ms into the press: in the pause before copying, or after
    };
    for (const Case& c : {Case{0, 14000}, Case{3, 11000}}) {
        SCOPED_TRACE(c.from);
        DrawUpTo(c.from);
        h.At(c.resetAt, [&] { h.Click(ResetButton()); });
        h.Click(StartButton());
        EXPECT_EQ(state().stage, 0);
        for (const auto& slot : AllSlots()) {
            EXPECT_EQ(Caption(slot), "待抽奖") << slot.control;
        }
        EXPECT_EQ(Caption(StartButton()), "开始抽奖");
        EXPECT_TRUE(ButtonEnabled());
    }
}

// A click in the pause after the third-, second- and first-prize messages runs the next
// press nested; the outer press then only sets the button.
TEST_F(Draw, ClickInTheLastPauseRunsTheNextPressNested) {
    struct Case {
        int from;  // stage before the press
        int nestedStage;
        const char* caption;
        bool enabled;
    };
    for (const Case& c : {Case{3, 5, "继续抽奖", true}, Case{5, 7, "继续抽奖", true},
                          Case{6, 8, "抽奖结束", false}}) {
        SCOPED_TRACE(c.from);
        DrawUpTo(c.from);
        // Rolling 10 s, the winners big, copy, notice, then the pause: click 500 ms into it.
        h.At(10000 + kSpotlightMs + 500, [&] { EXPECT_TRUE(h.Click(StartButton())); });
        h.Click(StartButton());
        EXPECT_EQ(state().stage, c.nestedStage);
        EXPECT_EQ(Caption(StartButton()), c.caption);
        EXPECT_EQ(ButtonEnabled(), c.enabled);
    }
}

TEST_F(Draw, ResetRestoresTheBoardButNotThePool) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.AnswerAllMessages(true);
    for (int press = 0; press < 8; ++press) {
        h.Click(StartButton());
    }
    ASSERT_EQ(state().stage, 8);
    const std::size_t messages = h.services.messages.size();
    h.Click(ResetButton());
    // The full board is cleared only once the operator has confirmed.
    EXPECT_EQ(GbkToUtf8(h.services.messages.at(messages).text).rfind("奖池名单上已有 36 位", 0),
              0u);
    EXPECT_EQ(h.services.messages.size(), messages + 1);
    EXPECT_EQ(LastNotice(), "已重置，新一次抽奖即将开始。");
    EXPECT_FALSE(h.model.Visible(SpotlightFrame()));
    for (const auto& slot : AllSlots()) {
        EXPECT_EQ(Caption(slot), "待抽奖") << slot.control;
    }
    for (int k = 1; k <= 5; ++k) {
        const ControlRef drum = DrumLabel(k);
        EXPECT_EQ(h.Text(drum), "祝君中奖");
        EXPECT_TRUE(h.model.Visible(drum));
    }
    EXPECT_EQ(Caption(StartButton()), "开始抽奖");
    EXPECT_TRUE(ButtonEnabled());
    EXPECT_EQ(state().stage, 0);
    // The award sound is not stopped by the reset.
    EXPECT_NE(h.services.sounds.back().op, SoundRecord::StopAll);
    // The next press is a first press again.
    h.Click(StartButton());
    EXPECT_FALSE(h.model.Visible(NoticeFrame()));
    EXPECT_EQ(state().stage, 1);
    EXPECT_EQ(state().pool.size(), 35u);
}

// A full board is not lost by one click: the reset asks, with "取消" last (Esc), and
// cancelling leaves everything as it was. The marked answer keeps tonight's winners out.
TEST_F(Draw, AResetOfAFullBoardAsksFirst) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.AnswerAllMessages(true);
    h.Click(StartButton());
    const std::string first = Caption(BoardSlot(Prize::Third, 1));
    h.services.AnswerAllQuestions(std::nullopt);
    h.services.AnswerQuestion(2);
    h.Click(ResetButton());
    EXPECT_EQ(h.services.questionDefaults.back(), 1);
    EXPECT_EQ(GbkToUtf8(h.services.questionButtons.back().at(1)), "清空，今晚的中奖者不再参加");
    EXPECT_EQ(GbkToUtf8(h.services.questionButtons.back().back()), "取消");
    EXPECT_EQ(Caption(BoardSlot(Prize::Third, 1)), first);
    EXPECT_EQ(state().stage, 1);
    EXPECT_EQ(Caption(StartButton()), "继续抽奖");
}

// Redraw of an absent winner: the new winner comes from the pool, the replaced one never
// returns to it, and nothing happens on a cancel, an empty slot or during a press.
TEST_F(Draw, RedrawReplacesAnAbsentWinner) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.AnswerAllMessages(true);
    h.Click(StartButton());
    const std::vector<int> pool = state().pool;
    const std::string absent = Caption(BoardSlot(Prize::Third, 2));

    h.services.AnswerAllQuestions(std::nullopt);
    h.services.AnswerQuestion(1);  // cancelled
    h.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
    EXPECT_EQ(Caption(BoardSlot(Prize::Third, 2)), absent);
    EXPECT_EQ(state().pool, pool);
    EXPECT_EQ(GbkToUtf8(h.services.messages.back().text)
                  .rfind("三等奖第2位的中奖者“" + absent + "”不在场", 0),
              0u);
    EXPECT_EQ(h.services.questionDefaults.back(), 1);

    h.services.AnswerQuestion(0);
    const std::size_t sounds = h.services.sounds.size();
    h.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
    const std::string replacement = Caption(BoardSlot(Prize::Third, 2));
    EXPECT_NE(replacement, absent);
    EXPECT_EQ(Caption(DrumLabel(2)), replacement);  // the drum of that slot too
    EXPECT_EQ(state().pool.size(), pool.size() - 1);
    EXPECT_EQ(std::count(state().pool.begin(), state().pool.end(), std::stoi(absent)), 0);
    EXPECT_EQ(std::count(state().pool.begin(), state().pool.end(), std::stoi(replacement)), 0);
    EXPECT_EQ(GbkToUtf8(h.services.sounds.at(sounds + 1).path), "roll.wav");

    // The rest of the draw never brings the absent winner back.
    h.services.AnswerAllQuestions(0);
    while (state().stage < 8) {
        h.Click(StartButton());
    }
    for (const auto& slot : AllSlots()) {
        EXPECT_NE(Caption(slot), absent) << slot.control;
    }

    // Slots without a winner and presses under way are left alone.
    const std::size_t asked = h.services.questionButtons.size();
    h.Click(ResetButton());
    h.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
    EXPECT_EQ(h.services.questionButtons.size(), asked + 1);  // the reset's question only
    h.Click(StartButton());
    std::size_t before = 0;
    std::size_t after = 0;
    h.At(5000, [&] {
        before = h.services.messages.size();
        h.Input(BoardSlot(Prize::Third, 1), Event::DoubleClick);
        after = h.services.messages.size();
    });
    h.Click(StartButton());
    EXPECT_EQ(after, before);  // no box holds up the press in front of the hall
}

// The plan enlarged in the middle of a draw can run the pool dry: the labels without a
// pick show the empty text, and a press with nothing left to draw tells the operator.
TEST_F(Draw, PoolRunningDry) {
    state().plan = {5, 10, 20};
    Participants(40);
    h.services.AnswerAllMessages(true);
    for (int press = 0; press < 6; ++press) {
        h.Click(StartButton());  // stages 1 to 6: 30 tickets drawn
    }
    ASSERT_EQ(state().stage, 6);
    state().pool.resize(8);  // as if the list had been shorter
    h.Click(StartButton());  // stage 7: 5 drawn, 3 left
    ASSERT_EQ(state().pool.size(), 3u);
    h.Click(StartButton());  // stage 8 with 3 tickets: labels 4 and 5 get nothing
    EXPECT_EQ(state().stage, 8);
    EXPECT_EQ(Caption(DrumLabel(4)), "");
    EXPECT_EQ(Caption(DrumLabel(5)), "");
    EXPECT_TRUE(state().pool.empty());

    // Enlarge again after a stage and press with an empty pool.
    h.Click(ResetButton());
    Participants(40);
    for (int press = 0; press < 6; ++press) {
        h.Click(StartButton());
    }
    state().pool.resize(6);
    h.Click(StartButton());
    h.Click(StartButton());
    ASSERT_EQ(state().stage, 8);
    ASSERT_TRUE(state().pool.empty());
    state().stage = 7;  // as if the plan had one more stage to play
    h.model.SetDisabled(StartButton(), false);
    const auto board = Caption(BoardSlot(Prize::First, 2));
    const std::size_t messages = h.services.messages.size();
    const std::size_t sounds = h.services.sounds.size();
    h.Click(StartButton());
    EXPECT_EQ(h.services.messages.size(), messages);
    EXPECT_EQ(LastNotice(), "抽奖人已全部抽完，奖项数超过了抽奖人数，请重置后重新抽奖！");
    EXPECT_EQ(state().stage, 7);
    EXPECT_EQ(h.services.sounds.size(), sounds);
    EXPECT_EQ(Caption(BoardSlot(Prize::First, 2)), board);
}

// What the hall sees at the end of a prize: its last press shows the winners alone and big
// in the middle of the stage, to the award sound, and only then do they go to the board;
// the other presses go straight to the board after their pause.
TEST_F(Draw, ThePrizesLastPressShowsItsWinnersBigBeforeTheBoard) {
    DrawUpTo(2);
    h.At(10000 + 100, [&] {
        EXPECT_FALSE(h.model.Visible(SpotlightFrame())) << "stage 3 is not a prize's last";
    });
    h.Click(StartButton());
    ASSERT_EQ(state().stage, 3);

    bool checkedBig = false;
    h.At(10000 + 100, [&] {
        checkedBig = true;
        EXPECT_TRUE(h.model.Visible(SpotlightFrame()));
        EXPECT_EQ(h.Text(SpotlightTitle()), "三等奖");
        std::string names;
        for (int k = 1; k <= 5; ++k) {
            const std::string drum = Caption(DrumLabel(k));
            EXPECT_NE(h.Text(SpotlightNames()).find(drum), std::string::npos) << drum;
            EXPECT_FALSE(h.model.Visible(DrumLabel(k)));
        }
        EXPECT_EQ(Caption(BoardSlot(Prize::Third, 16)), "待抽奖")
            << "the board waits for the big moment";
        EXPECT_EQ(GbkToUtf8(h.services.sounds.back().path), "award.wav");
        EXPECT_FALSE(ButtonEnabled());
    });
    h.At(10000 + kSpotlightMs + 100, [&] {
        EXPECT_FALSE(h.model.Visible(SpotlightFrame()));
        EXPECT_TRUE(h.model.Visible(DrumLabel(1)));
        EXPECT_EQ(Caption(BoardSlot(Prize::Third, 16)), Caption(DrumLabel(1)));
        EXPECT_EQ(LastNotice(), "三等奖抽取完毕！");
        EXPECT_TRUE(ButtonEnabled());
    });
    h.Click(StartButton());
    EXPECT_TRUE(checkedBig);
    EXPECT_EQ(state().stage, 4);

    // The next press takes the notice away.
    EXPECT_TRUE(h.model.Visible(NoticeFrame()));
    h.At(100, [&] { EXPECT_FALSE(h.model.Visible(NoticeFrame())); });
    h.Click(StartButton());
}

// The special prize ends the evening big on the stage, alone, until a key of the
// presenter's remote; that key brings the evening's last words, and the next one takes
// them away. A reset during a prize's big moment leaves the board to the new draw.
TEST_F(Draw, TheSpecialPrizeStaysBigUntilTheNextKey) {
    DrawUpTo(8);
    EXPECT_TRUE(h.model.Visible(SpotlightFrame()));
    EXPECT_EQ(h.Text(SpotlightNames()), Caption(SpecialPrizeSlot()));
    EXPECT_EQ(h.Text(SpotlightTitle()), "特等奖");
    EXPECT_FALSE(h.model.Visible(NoticeFrame())) << "the special prize's winner is alone";
    EXPECT_TRUE(h.Input(MainWindowRef(), Event::NextKey));
    EXPECT_FALSE(h.model.Visible(SpotlightFrame()));
    EXPECT_TRUE(h.model.Visible(NoticeFrame()));
    EXPECT_EQ(LastNotice(), kEndWords);
    EXPECT_TRUE(h.Input(MainWindowRef(), Event::NextKey));
    EXPECT_FALSE(h.model.Visible(NoticeFrame()));
    EXPECT_FALSE(h.model.Visible(DrumLabel(1))) << "the drums stay away after the draw";

    DrawUpTo(3);
    h.At(10000 + 1000, [&] { h.Click(ResetButton()); });
    h.Click(StartButton());
    EXPECT_EQ(state().stage, 0);
    EXPECT_FALSE(h.model.Visible(SpotlightFrame()));
    EXPECT_EQ(Caption(BoardSlot(Prize::Third, 16)), "待抽奖");
    EXPECT_TRUE(h.model.Visible(DrumLabel(1)));
}

// A redraw rolls and shows the replacement big, then the stage is as it was.
TEST_F(Draw, ARedrawShowsTheReplacementBig) {
    DrawUpTo(1);
    h.services.AnswerQuestion(0);
    bool checked = false;
    h.At(2000 + 500, [&] {
        checked = true;
        EXPECT_TRUE(h.model.Visible(SpotlightFrame()));
        EXPECT_EQ(h.Text(SpotlightTitle()), "三等奖第2位");
        EXPECT_EQ(h.Text(SpotlightNames()), Caption(BoardSlot(Prize::Third, 2)));
    });
    h.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(h.model.Visible(SpotlightFrame()));
    EXPECT_TRUE(h.model.Visible(DrumLabel(2)));
    EXPECT_EQ(Caption(DrumLabel(2)), Caption(BoardSlot(Prize::Third, 2)));
}

// Two people of one name need no answer before the draw, and the hall is not told: the
// operator was, at the import.
TEST_F(Draw, NamesakesAreNotToldToTheHall) {
    state().plan = {5, 10, 20};
    std::string list;
    for (int i = 1; i <= 40; ++i) {
        list += NumberToText(i) + (i == 7 ? "人1号"_gbk : "人"_gbk + NumberToText(i) + "号"_gbk) +
                NumberToText(i) + "\r\n";
    }
    h.model.SetCaption(ParticipantBox(), list);
    h.Click(StartButton());
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_TRUE(h.services.questionButtons.empty());
    EXPECT_EQ(state().stage, 1);
    EXPECT_EQ(NoticesSince(0), std::vector<std::string>{});
}

// A notice goes where it covers nothing: the right of the stage, else its left, its bottom,
// its top, else any room between what is there; nowhere when everything is taken.
TEST(StagePlaces, ANoticeGoesWhereItCoversNothing) {
    const Size stage{1280, 800};
    const Size box{360, 120};
    const Box right{904, 340, 360, 120};
    const Box left{16, 340, 360, 120};
    const Box bottom{460, 664, 360, 120};
    struct Case {
        const char* what;
        std::vector<Box> taken;
        std::optional<Point> at;
    };
    const Case cases[] = {
        {"nothing in the way", {}, Point{904, 340}},
        {"the board on the right", {{900, 20, 336, 544}}, Point{16, 340}},
        {"both sides taken", {right, left}, Point{460, 664}},
        {"all but the top", {right, left, bottom}, Point{460, 16}},
        {"the four taken: room between them",
         {right, left, bottom, {0, 0, 1280, 200}},
         Point{904, 216}},
        {"a grid over the stage's right and the board on its left",
         {{0, 0, 600, 800}, {620, 150, 660, 650}},
         Point{904, 16}},
        {"everything taken", {{0, 0, 1280, 800}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Point> at = PlaceClear(stage, box, c.taken);
        ASSERT_EQ(at.has_value(), c.at.has_value());
        if (at) {
            EXPECT_EQ(at->x, c.at->x);
            EXPECT_EQ(at->y, c.at->y);
        }
    }
    // Bigger than the stage: at its corner.
    const std::optional<Point> at = PlaceClear({300, 200}, {400, 300}, {});
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->x, 0);
    EXPECT_EQ(at->y, 0);
}

// The test loop tells what waits in it: while a press rolls, the five roll timers beside
// the top bar's, due within a tick; a box nobody answers fails with the list of what was
// waiting.
TEST_F(Draw, TheTestLoopShowsWhatWaits) {
    DrawUpTo(1);
    std::size_t pending = 0;
    std::optional<std::int64_t> due;
    std::int64_t now = 0;
    h.At(1000, [&] {
        pending = h.services.PendingTasks();
        due = h.services.NextDue();
        now = h.services.Now();
    });
    h.Click(StartButton());
    EXPECT_EQ(pending, 6u);
    ASSERT_TRUE(due.has_value());
    EXPECT_LE(*due - now, 100);
    EXPECT_EQ(h.services.PendingTasks(), 1u) << h.services.DumpQueue();  // the top bar's

    h.services.AnswerAllQuestions(std::nullopt);
    h.At(1000, [&] { h.Click(ResetButton()); });
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        try {
            h.Click(StartButton());
        } catch (const testing::UnansweredModal&) {
        }
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find("question: "), std::string::npos) << message;
    EXPECT_NE(message.find("6 pending"), std::string::npos) << message;
    EXPECT_NE(message.find("tick of timer 摇号3"), std::string::npos) << message;
}

// Map a board text back to its ticket: a number, or a unique name of letters.
class NoTicketTwice : public ::testing::TestWithParam<int> {};

std::string LetterName(int i) {
    std::string name;
    for (int v = i; v > 0; v /= 26) {
        name.push_back(static_cast<char>('a' + v % 26));
    }
    return "N" + name;
}

TEST_P(NoTicketTwice, UnderRandomOperatorActions) {
    const int seed = GetParam();
    Harness h;
    h.Start();
    h.services.random().Reseed(static_cast<std::uint64_t>(seed));
    h.services.AnswerAllMessages(true);
    h.services.AnswerAllQuestions(0);  // resets and redraws confirmed
    std::mt19937 rng(static_cast<unsigned>(seed));
    auto chance = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    DrawSession& state = h.program->Session();

    const int n = chance(41, 70);
    std::string list;
    std::map<std::string, int> byName;
    for (int i = 1; i <= n; ++i) {
        list += NumberToText(i) + LetterName(i) + NumberToText(i) + "\r\n";
        byName[LetterName(i)] = i;
    }
    h.model.SetCaption(ParticipantBox(), list);
    const PrizePlan plans[] = {{5, 10, 20}, {5, 10, 15}, {5, 5, 20}, {5, 5, 15},
                               {3, 10, 20}, {3, 10, 15}, {3, 5, 20}, {3, 5, 15}};

    auto checkBoard = [&](int step) {
        std::map<int, std::string> seen;
        for (const auto& slot : AllSlots()) {
            const std::string text = h.model.Caption(slot);
            if (text.empty() || text == "待抽奖"_gbk || text == " 待抽奖 "_gbk) {
                continue;
            }
            const int ticket =
                byName.count(text) ? byName[text] : static_cast<int>(TextToInteger(text));
            ASSERT_GT(ticket, 0) << slot.control << " holds " << text;
            ASSERT_TRUE(seen.emplace(ticket, slot.control).second)
                << "ticket " << ticket << " in " << seen[ticket] << " and " << slot.control
                << " after step " << step;
        }
        for (const auto& [slot, winner] : state.board) {
            ASSERT_EQ(std::count(state.pool.begin(), state.pool.end(), winner.ticket), 0)
                << "ticket " << winner.ticket << " of " << slot << " is still in the pool";
        }
    };

    for (int step = 0; step < 40; ++step) {
        switch (chance(0, 9)) {
            case 0:
            case 9:
                h.Click(ResetButton());
                break;
            case 1:
                state.plan = plans[chance(0, 7)];
                break;
            case 2:
                state.mode = chance(0, 1) ? DisplayMode::Name : DisplayMode::Number;
                break;
            case 3: {
                // A redraw of any slot, filled or not, now and then with a reset or a press
                // clicked while it rolls.
                const auto slots = AllSlots();
                if (chance(0, 2) == 0) {
                    const ControlRef button = chance(0, 1) ? ResetButton() : StartButton();
                    h.At(chance(0, 2500), [&h, button] { h.Click(button); });
                }
                h.Input(
                    slots[static_cast<std::size_t>(chance(0, static_cast<int>(slots.size()) - 1))],
                    Event::DoubleClick);
                h.Advance(3000);
                break;
            }
            default: {
                // A press, with now and then clicks of reset or start inside its pauses.
                for (int extra = chance(0, 2); extra > 0; --extra) {
                    const ControlRef button = chance(0, 1) ? ResetButton() : StartButton();
                    h.At(chance(0, 16000), [&h, button] { h.Click(button); });
                }
                if (chance(0, 3) == 0) {
                    h.At(chance(0, 16000),
                         [&state, &chance, &plans] { state.plan = plans[chance(0, 7)]; });
                }
                h.Click(StartButton());
                h.Advance(20000);  // let posted clicks that missed the press run too
                break;
            }
        }
        checkBoard(step);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    // However the presses, resets and redraws interleaved, every draw of the journal follows
    // from its seed by the formula.
    const DrawCheckResult check = CheckDraws(ParseJournal(h.dir.Read("date/抽奖记录.txt")), list);
    EXPECT_TRUE(check.agrees || check.report == "抽奖记录里没有可以核对的抽奖。\n") << check.report;
}

INSTANTIATE_TEST_SUITE_P(Seeds, NoTicketTwice, ::testing::Range(0, 60));

}  // namespace
}  // namespace lottery
