#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawSession.h"
#include "engine/PrizeProgramme.h"
#include "journal/Journal.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

const char* const kTitle = "2026年获奖名单";
const char* const kFive = "     ";

struct Place {
    const char* prize;  // UTF-8
    int place;
};

// The places of a prize from `first` to `last`, in the order they are drawn.
std::vector<Place> Places(const char* prize, int first, int last) {
    std::vector<Place> places;
    for (int k = first; k <= last; ++k) {
        places.push_back({prize, k});
    }
    return places;
}

std::vector<Place> Joined(std::vector<std::vector<Place>> parts) {
    std::vector<Place> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The winners with tickets `first` to `last`, five to a line as the file writes them.
std::vector<std::string> WinnerLines(int first, int last) {
    std::vector<std::string> lines;
    for (int t = first; t <= last; ++t) {
        const std::string name = "员工" + std::to_string(t);
        if ((t - first) % 5 == 0) {
            lines.push_back(name);
        } else {
            lines.back() += kFive + name;
        }
    }
    return lines;
}

// A prize as the text file heads it, with the winners under it.
struct Heading {
    const char* prize;
    const char* count;  // in words
    std::vector<std::string> winners;
};

struct Case {
    const char* what;
    // The stored programme, (name, count, per press); none draws the plan.
    std::optional<std::vector<std::tuple<const char*, int, int>>> programme;
    PrizePlan plan;
    // The places drawn, in the order of the draw: the n-th takes ticket n.
    std::vector<Place> drawn;
    // The prizes in the order of the file, the top one first.
    std::vector<Heading> headings;
};

const std::vector<Case>& Cases() {
    using Programme = std::vector<std::tuple<const char*, int, int>>;
    static const std::vector<Case> cases = {
        {"a programme of three prizes of its own",
         Programme{{"幸运奖", 6, 3}, {"优秀奖", 3, 3}, {"董事长奖", 1, 1}},
         {5, 10, 20},
         Joined({Places("幸运奖", 1, 6), Places("优秀奖", 1, 3), Places("董事长奖", 1, 1)}),
         {{"董事长奖", "一", {"员工10"}},
          {"优秀奖", "三", {"员工7     员工8     员工9"}},
          {"幸运奖", "六", {"员工1     员工2     员工3     员工4     员工5", "员工6"}}}},
        {"the classic plan of 3, 5 and 15",
         std::nullopt,
         {3, 5, 15},
         Joined({Places("三等奖", 1, 15), Places("二等奖", 1, 5), Places("一等奖", 1, 3),
                 Places("特等奖", 1, 1)}),
         {{"特等奖", "一", {"员工24"}},
          {"一等奖", "三", WinnerLines(21, 23)},
          {"二等奖", "五", WinnerLines(16, 20)},
          {"三等奖", "十五", WinnerLines(1, 15)}}},
        {"one prize of a hundred",
         Programme{{"纪念奖", 100, 10}},
         {5, 10, 20},
         Places("纪念奖", 1, 100),
         {{"纪念奖", "一百", WinnerLines(1, 100)}}},
        // The pool ran dry in the middle of the second prize: its last two places and the
        // whole top prize were never drawn.
        {"a programme drawn in part",
         Programme{{"三等奖", 12, 4}, {"二等奖", 4, 4}, {"一等奖", 2, 1}},
         {5, 10, 20},
         Joined({Places("三等奖", 1, 12), Places("二等奖", 1, 2)}),
         {{"一等奖", "两", {}},
          {"二等奖", "四", {"员工13     员工14"}},
          {"三等奖", "十二", WinnerLines(1, 12)}}},
        {"a programme not drawn yet",
         Programme{{"三等奖", 12, 4}, {"一等奖", 2, 1}},
         {5, 10, 20},
         {},
         {{"一等奖", "两", {}}, {"三等奖", "十二", {}}}},
    };
    return cases;
}

// Files of a draw that did not fill the designed board: the board is filled as a draw of
// the programme fills it, place by place under the programme's keys.
class WinnersOfAProgramme : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        h.Start();
        h.SetText(WinnersTitle(), kTitle);
        std::vector<std::string> lines;
        for (int t = 1; t <= 120; ++t) {
            lines.push_back(NumberToText(t) + "员工"_gbk + NumberToText(t) + NumberToText(t) +
                            "\t工号：E"_gbk + NumberToText(1000 + t));
        }
        session().TakeList(lines);
        session().mode = DisplayMode::Name;
    }
    DrawSession& session() { return h.program->Session(); }
    const Case& c() const { return Cases()[GetParam()]; }

    // Fills the board as the case draws it, each pick in the journal with a time of its own.
    void Draw() {
        if (c().programme) {
            PrizeProgramme programme;
            for (const auto& [name, count, perPress] : *c().programme) {
                programme.push_back({Utf8ToGbk(name), count, perPress});
            }
            session().programme = programme;
        }
        session().plan = c().plan;
        ASSERT_FALSE(session().OnClassicBoard());
        Journal journal(h.services);
        session().draw = journal.StartDraw();
        int ticket = 0;
        for (const Place& place : c().drawn) {
            const std::string key = ProgrammeSlot({Utf8ToGbk(place.prize), 1, 1}, place.place);
            ++ticket;
            session().Place(key, ticket, session().Shown(ticket));
            // A second apart, so that each winner's time is their own.
            h.Advance(1000);
            JournalRecord pick;
            pick.kind = RecordKind::Pick;
            pick.draw = session().draw;
            pick.slot = key;
            pick.ticket = ticket;
            pick.shown = session().Shown(ticket);
            ASSERT_TRUE(journal.Append({pick}));
            times.push_back(h.services.LocalTime());
        }
    }
    std::string Path(const std::string& utf8Name) const {
        return h.dir.path() + "/" + Utf8ToGbk(utf8Name);
    }

    Harness h;
    // When the journal took each ticket's pick, ticket 1 first.
    std::vector<std::string> times;
};

// Each prize of the programme from the top one down, headed with its name and its true
// count, then only the winners drawn, five to a line; GBK with CRLF like the designed
// board's file.
TEST_P(WinnersOfAProgramme, TheTextFileListsEachPrizeWithOnlyItsDrawnWinners) {
    SCOPED_TRACE(c().what);
    ASSERT_NO_FATAL_FAILURE(Draw());
    h.services.AnswerDialog(Path("获奖名单"));
    h.services.AnswerMessage();
    h.Click(SaveButton());

    std::string expected = kTitle;
    for (const Heading& heading : c().headings) {
        expected += std::string("\r\n\r\n\r\n") + heading.prize + heading.count + "名";
        if (!heading.winners.empty()) {
            expected += "\r\n";
        }
        for (const std::string& line : heading.winners) {
            expected += "\r\n" + line;
        }
    }
    const std::string bytes = h.dir.Read("获奖名单.txt");
    EXPECT_EQ(GbkToUtf8(bytes), expected);
    EXPECT_EQ(bytes, Utf8ToGbk(expected));
    EXPECT_EQ(GbkToUtf8(bytes).find("待抽奖"), std::string::npos);
}

// One row a winner drawn, in the order of the text file: the prize, the place within it,
// the ticket, the name of the winner's line, its other columns and the time of the pick.
TEST_P(WinnersOfAProgramme, TheWorkbookHasARowForEachWinnerDrawn) {
    SCOPED_TRACE(c().what);
    ASSERT_NO_FATAL_FAILURE(Draw());
    h.services.AnswerDialog(Path("获奖名单"));
    h.services.AnswerMessage();
    h.Click(SaveButton());

    const std::optional<Table> table = ReadXlsx(h.dir.Read("获奖名单.xlsx"));
    ASSERT_TRUE(table.has_value());
    Table expected = {
        c().drawn.empty()
            ? std::vector<std::string>{"奖项", "序号", "票号", "姓名", "抽取时间"}
            : std::vector<std::string>{"奖项", "序号", "票号", "姓名", "工号", "抽取时间"}};
    for (const Heading& heading : c().headings) {
        int ticket = 0;
        for (const Place& place : c().drawn) {
            ++ticket;
            if (std::string(place.prize) == heading.prize) {
                expected.push_back({place.prize, std::to_string(place.place),
                                    std::to_string(ticket), "员工" + std::to_string(ticket),
                                    "E" + std::to_string(1000 + ticket),
                                    times.at(static_cast<std::size_t>(ticket - 1))});
            }
        }
    }
    EXPECT_EQ(*table, expected);
}

INSTANTIATE_TEST_SUITE_P(Programmes, WinnersOfAProgramme,
                         ::testing::Range<std::size_t>(0, Cases().size()));

}  // namespace
}  // namespace lottery
