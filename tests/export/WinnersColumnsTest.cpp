/*
 * Checks the columns of the winners spreadsheet. The first test builds WinnerRow values by hand,
 * writes them with WriteWinnersWorkbook and reads the file back with ReadXlsx. The second runs a
 * draw through the Harness from a pasted list and saves it with the save button. Both tests
 * compare tables of UTF-8 text against rows written from GBK strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawSession.h"
#include "export/WinnersWorkbook.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

// Both number fields get the same ticket, so the 序号 and 票号 columns of the expected table read
// alike. Each header and value pair is converted from UTF-8 to GBK.
WinnerRow Row(int ticket, const char* name,
              std::vector<std::pair<const char*, const char*>> fields) {
    WinnerRow row{"三等奖"_gbk, ticket, ticket, Utf8ToGbk(name), {}, "2026-12-31 21:05:09"};
    for (const auto& [header, value] : fields) {
        row.fields.emplace_back(Utf8ToGbk(header), Utf8ToGbk(value));
    }
    return row;
}

// Each header a winner's line brings becomes a column between the name and the time, in the
// order the headers first appear; a winner without one leaves its cell empty.
TEST(WinnersColumns, EveryColumnOfTheListHasItsOwn) {
    testing::TempDir dir;
    // 职位 first turns up in the third row, so its column comes after 工号 and 部门. That row gives 工号
    // twice, and the expected E3 shows that the first value is kept and no extra column is added.
    const std::vector<WinnerRow> rows = {
        Row(1, "李娜", {{"工号", "E1"}, {"部门", "销售部"}}),
        Row(2, "王五", {{"部门", "研发"}}),
        Row(3, "赵六", {{"职位", "经理"}, {"工号", "E3"}, {"工号", "E9"}}),
        Row(4, "钱七", {}),
    };
    ASSERT_TRUE(
        WriteWinnersWorkbook(dir.path() + "/w.xlsx", rows, "获奖名单"_gbk, "2026-12-31 21:05:09"));
    const std::optional<Table> table = ReadXlsx(dir.Read("w.xlsx"));
    ASSERT_TRUE(table.has_value());
    const Table expected = {
        {"奖项", "序号", "票号", "姓名", "工号", "部门", "职位", "抽取时间"},
        {"三等奖", "1", "1", "李娜", "E1", "销售部", "", "2026-12-31 21:05:09"},
        {"三等奖", "2", "2", "王五", "", "研发", "", "2026-12-31 21:05:09"},
        {"三等奖", "3", "3", "赵六", "E3", "", "经理", "2026-12-31 21:05:09"},
        {"三等奖", "4", "4", "钱七", "", "", "", "2026-12-31 21:05:09"},
    };
    EXPECT_EQ(*table, expected);
}

// A draw from a list with columns: the saved spreadsheet gives each winner the staff number
// and department of that winner's own line.
TEST(WinnersColumns, ADrawFromASpreadsheetListSavesItsColumns) {
    Harness h;
    h.Start();
    h.services.AnswerAllMessages(true);
    DrawSession& session = h.program->Session();
    session.mode = DisplayMode::Name;
    session.plan = {5, 10, 20};
    std::string list;
    for (int i = 1; i <= 40; ++i) {
        // Line i reads as the ticket, then 员工 with seven times i, then the ticket again, then
        // tab-separated header：value parts. For example, ticket 6 gives the name 员工42, E1006 and
        // 销售部.
        list += NumberToText(i) + "员工"_gbk + NumberToText(i * 7) + NumberToText(i) +
                "\t工号：E"_gbk + NumberToText(1000 + i) + "\t部门："_gbk +
                (i % 3 == 0 ? "销售部"_gbk : "研发中心"_gbk) + "\r\n";
    }
    h.model.SetCaption(ParticipantBox(), list);
    h.Click(StartButton());
    h.Click(StartButton());
    h.services.AnswerDialog(h.dir.path() + "/"_gbk + "获奖名单"_gbk);
    h.Click(SaveButton());
    const std::optional<Table> table = ReadXlsx(h.dir.Read("获奖名单.xlsx"));
    ASSERT_TRUE(table.has_value());
    // A header row plus ten winners is what the two presses of the start button are expected to
    // leave.
    ASSERT_EQ(table->size(), 11u);
    EXPECT_EQ(table->front(), (std::vector<std::string>{"奖项", "序号", "票号", "姓名", "工号",
                                                        "部门", "抽取时间"}));
    for (std::size_t r = 1; r < table->size(); ++r) {
        const std::vector<std::string>& row = (*table)[r];
        ASSERT_EQ(row.size(), 7u);
        // Each expectation is built from the row's own ticket, so the check holds whichever
        // tickets the draw picked.
        const int ticket = static_cast<int>(TextToInteger(row[2]));
        EXPECT_EQ(row[3], "员工" + std::to_string(ticket * 7));
        EXPECT_EQ(row[4], "E" + std::to_string(1000 + ticket));
        EXPECT_EQ(row[5], ticket % 3 == 0 ? "销售部" : "研发中心");
    }
}

}  // namespace
}  // namespace lottery
