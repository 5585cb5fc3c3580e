#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <string>
#include <utility>
#include <vector>

#include "designs/Controls.h"
#include "lists/ListImport.h"
#include "lists/ListQuestions.h"
#include "lists/RosterLines.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::TempDir;

std::vector<std::string> Lines(const std::string& utf8) {
    return SplitLines(Utf8ToGbk(utf8));
}

// The columns of a line as "表头=值;" pairs, UTF-8.
std::string FieldsText(const PersonFields& fields) {
    std::string out;
    for (const auto& [header, value] : fields) {
        out += GbkToUtf8(header) + "=" + GbkToUtf8(value) + ";";
    }
    return out;
}

// A line is its name, then the person's columns after TABs; the numbered form applies to
// the name alone.
TEST(PersonColumns, ALineIsItsNameThenItsColumns) {
    struct Case {
        const char* line;
        int ticket;
        const char* name;
        const char* fields;
    };
    const Case cases[] = {
        {"张三", 1, "张三", ""},
        {"3张三3", 3, "张三", ""},
        {"李娜\t工号：1003\t部门：销售部", 1, "李娜", "工号=1003;部门=销售部;"},
        {"2李娜2\t工号：1003\t部门：销售部", 2, "李娜", "工号=1003;部门=销售部;"},
        {"2李娜2\t工号：1003", 5, "2李娜2", "工号=1003;"},  // not its own number
        {"王五\t\t 部门： 研发 \t第3列：A:B", 1, "王五", "部门=研发;第3列=A:B;"},
        {"赵六\t备注", 1, "赵六", "=备注;"},  // a column without its header
        {"\t部门：行政", 1, "", "部门=行政;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = Utf8ToGbk(c.line);
        EXPECT_EQ(GbkToUtf8(NameOnLine(line, c.ticket)), c.name);
        EXPECT_EQ(FieldsText(FieldsOnLine(line)), c.fields);
    }
    EXPECT_EQ(GbkToUtf8(FieldValue(FieldsOnLine(Utf8ToGbk("甲\t所属部门：财务")), "部门"_gbk)),
              "财务");
    EXPECT_EQ(FieldValue(FieldsOnLine(Utf8ToGbk("甲\t工号：7")), "部门"_gbk), "");
}

// Numbering anew keeps each person's columns after the numbered name; the check reads the
// name part only.
TEST(PersonColumns, RenumberingAndTheCheckKeepTheColumns) {
    const auto lines =
        Lines("李娜\t工号：1003\t部门：销售部\r\n\r\n 王五 \t部门：研发\r\n7赵六7\t工号：9");
    EXPECT_EQ(GbkToUtf8(Renumber(lines)),
              "1李娜1\t工号：1003\t部门：销售部\r\n2王五2\t部门：研发\r\n3赵六3\t工号：9");
    const RosterProblems numbered =
        CheckRoster(Lines("1李娜1\t工号：1\r\n2李娜2\t工号：2\r\n3王五3\t部门：研发"));
    EXPECT_FALSE(numbered.Mendable());
    EXPECT_EQ(numbered.numbered, 3);
    EXPECT_EQ(numbered.duplicates, (std::vector<std::pair<int, int>>{{2, 1}}));
}

// What counts as a line given twice: the same name and staff number, or the same line apart
// from its numbering. Namesakes with different staff numbers are two people.
TEST(PersonColumns, ExactRepeatsAreTold) {
    struct Case {
        const char* what;
        const char* list;
        std::vector<std::pair<int, int>> repeats;
        const char* kept;  // the list without them
    };
    const Case cases[] = {
        {"a classic list", "1陈一1\r\n2吴二2\r\n3张三3", {}, "1陈一1\r\n2吴二2\r\n3张三3"},
        {"a name typed twice", "张三\r\n李四\r\n张三 ", {{3, 1}}, "张三\r\n李四"},
        {"numbered twice", "1张三1\r\n2李四2\r\n3张三3", {{3, 1}}, "1张三1\r\n2李四2"},
        {"namesakes of two staff numbers",
         "李娜\t工号：1\t部门：销售\r\n李娜\t工号：2\t部门：销售",
         {},
         "李娜\t工号：1\t部门：销售\r\n李娜\t工号：2\t部门：销售"},
        {"one staff number twice, the department mended",
         "李娜\t工号：1\t部门：销售\r\n王五\t工号：2\r\n李娜\t工号：1\t部门：销售一部",
         {{3, 1}},
         "李娜\t工号：1\t部门：销售\r\n王五\t工号：2"},
        {"no staff numbers, other departments",
         "李娜\t部门：销售\r\n李娜\t部门：研发\r\n李娜\t部门：销售",
         {{3, 1}},
         "李娜\t部门：销售\r\n李娜\t部门：研发"},
        {"blank lines are no one", "甲\r\n\r\n乙\r\n\r\n", {}, "甲\r\n\r\n乙\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = Lines(c.list);
        EXPECT_EQ(RepeatedLines(lines), c.repeats);
        std::string kept;
        for (const std::string& line : WithoutRepeats(lines)) {
            kept += (kept.empty() ? "" : "\r\n") + GbkToUtf8(line);
        }
        EXPECT_EQ(kept, c.kept);
    }
}

// A small HR sheet: 工号, 姓名, 部门, a 序号 column that only counts rows, a namesake and a
// blank department.
const std::vector<std::vector<std::string>> kSheet = {
    {"序号", "工号", "姓名", "部门"},   {"1", "E1001", "李娜", "销售部"},
    {"2", "E1002", "王五", ""},         {"3", "E1003", "李娜", "研发中心"},
    {"4", "E1004", "Anna·K", "市场部"},
};
const char* const kImported =
    "李娜\t工号：E1001\t部门：销售部\r\n王五\t工号：E1002\r\n李娜\t工号：E1003\t部门：研发中心\r\n"
    "Anna·K\t工号：E1004\t部门：市场部";

std::string Csv(const std::vector<std::vector<std::string>>& rows) {
    std::string out = "\xEF\xBB\xBF";  // as a spreadsheet program saves "CSV UTF-8"
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += (c > 0 ? "," : "") + row[c];
        }
        out += "\r\n";
    }
    return out;
}

std::string Xlsx(const testing::TempDir& dir, const std::vector<std::vector<std::string>>& rows) {
    const std::string path = dir.path() + "/hr.xlsx";
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "员工");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& cell = rows[r][c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos) {
                worksheet_write_number(sheet, row, col, std::stod(cell), nullptr);
            } else if (!cell.empty()) {
                worksheet_write_string(sheet, row, col, cell.c_str(), nullptr);
            }
        }
    }
    workbook_close(book);
    return dir.Read("hr.xlsx");
}

// The import keeps every other column of a spreadsheet with its person, in the sheet's
// order, and says which; a 序号 column only counts rows and is left out.
TEST(PersonColumns, ASpreadsheetKeepsItsColumns) {
    testing::TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        const char* fileName;
        const char* list;
    };
    const Case cases[] = {
        {"Excel's CSV UTF-8", Csv(kSheet), "员工.csv", kImported},
        {"a workbook", Xlsx(dir, kSheet), "员工.xlsx", kImported},
        {"a CSV without a header row", Csv({{"张三", "1001", "销售"}, {"李四", "", "研发"}}),
         "x.csv", "张三\t第2列：1001\t第3列：销售\r\n李四\t第3列：研发"},
        {"cells holding TABs, line breaks and the colon",
         "姓名,备注：甲,部门\r\n张三,\"a\tb\",\"销售\r\n一部\"\r\n", "x.csv",
         "张三\t备注:甲：a b\t部门：销售  一部"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedList list = ImportList(c.bytes, Utf8ToGbk(c.fileName));
        ASSERT_TRUE(list.ok) << GbkToUtf8(list.refusal);
        EXPECT_EQ(GbkToUtf8(list.text), c.list);
    }
    const ImportedList csv = ImportList(Csv(kSheet), "hr.csv");
    EXPECT_NE(GbkToUtf8(csv.changes).find("其他各列 “工号”“部门” 也保留下来"), std::string::npos)
        << GbkToUtf8(csv.changes);
}

// Lines given twice are offered for removal at import; the default answer removes them and
// the list is numbered afterwards. Keeping them keeps the list as it came.
TEST(PersonColumns, RepeatsAreOfferedAtImport) {
    const std::string file =
        "工号,姓名,部门\r\nE1,李娜,销售\r\nE2,王五,研发\r\nE1,李娜,销售\r\nE3,李娜,研发\r\n";
    struct Case {
        int answer;  // to the question about repeats
        const char* box;
    };
    const Case cases[] = {
        {0,
         "1李娜1\t工号：E1\t部门：销售\r\n2王五2\t工号：E2\t部门：研发\r\n3李娜3\t工号：E3\t部门："
         "研发"},
        {1,
         "1李娜1\t工号：E1\t部门：销售\r\n2王五2\t工号：E2\t部门：研发\r\n3李娜3\t工号：E1\t部门："
         "销售\r\n"
         "4李娜4\t工号：E3\t部门：研发"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Harness h;
        h.Start();
        h.model.SetVisible(ConfigWindowRef(), true);
        const std::string path = h.dir.Write("hr.csv", file);
        h.services.AnswerQuestion(c.answer);  // the repeats
        h.services.AnswerQuestion(0);         // number the list
        h.services.AnswerAllMessages(true);
        h.services.AnswerDialog(Utf8ToGbk(path));
        h.Click(ImportButton());
        EXPECT_EQ(h.Text(ParticipantBox()), c.box);
        ASSERT_FALSE(h.services.messages.empty());
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].text)
                      .rfind("名单中有 1 行完全重复（表格第4行与表格第2行“李娜”），是否删去重复的"
                             "行？",
                             0),
                  0u)
            << GbkToUtf8(h.services.messages[0].text);
        EXPECT_EQ(h.services.questionButtons.at(0),
                  (std::vector<std::string>{"删去重复行"_gbk, "保持原样"_gbk}));
        const std::string last = GbkToUtf8(h.services.messages.back().text);
        EXPECT_EQ(last.find("已删去完全重复的 1 行") != std::string::npos, c.answer == 0) << last;
    }
}

// A list from a spreadsheet names its lines by the spreadsheet's own rows, the header row
// and the skipped empty rows counted, also after repeats were taken out.
TEST(PersonColumns, SpreadsheetLinesAreNamedByTheirRows) {
    const std::string file = "工号,姓名\r\nE1,李娜\r\n,\r\nE2,王五\r\nE1,李娜\r\nE3,李娜\r\n";
    Harness h;
    h.Start();
    h.model.SetVisible(ConfigWindowRef(), true);
    const std::string path = h.dir.Write("hr.csv", file);
    h.services.AnswerQuestion(0);  // drop the repeat
    h.services.AnswerQuestion(1);  // keep the list as it is
    h.services.AnswerAllMessages(true);
    h.services.AnswerDialog(Utf8ToGbk(path));
    h.Click(ImportButton());
    ASSERT_GE(h.services.messages.size(), 2u);
    EXPECT_NE(GbkToUtf8(h.services.messages[0].text).find("表格第5行与表格第2行“李娜”"),
              std::string::npos)
        << GbkToUtf8(h.services.messages[0].text);
    EXPECT_NE(GbkToUtf8(h.services.messages[1].text).find("表格第6行与表格第2行"),
              std::string::npos)
        << GbkToUtf8(h.services.messages[1].text);
}

// Enter removes repeats only where a staff number shows they are one person; a line with a
// name alone may be two people of that name.
TEST(PersonColumns, RepeatsAreRemovedByDefaultOnlyWithAStaffNumber) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int marked;
    };
    const Case cases[] = {
        {"one staff number twice", {"李娜\t工号：E1", "王五\t工号：E2", "李娜\t工号：E1"}, 0},
        {"names alone", {"李娜", "王五", "李娜"}, 1},
        {"the same line with a department", {"李娜\t部门：销售", "李娜\t部门：销售"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        TempDir dir;
        testing::VirtualServices services(model, dir.path());
        services.AnswerQuestion(1);
        std::vector<std::string> lines;
        for (const std::string& line : c.lines) {
            lines.push_back(Utf8ToGbk(line));
        }
        EXPECT_FALSE(AskAboutRepeats(services, lines));
        ASSERT_EQ(services.questionDefaults.size(), 1u);
        EXPECT_EQ(services.questionDefaults[0], c.marked);
        EXPECT_EQ(
            GbkToUtf8(services.messages[0].text).find("也可能是两位同名的人") != std::string::npos,
            c.marked == 1);
    }
}

// Where the operator or the hall reads a line of the list, each TAB before a column is a
// gap of blanks; the texts that name lines show them so.
TEST(PersonColumns, ShownLinesHaveGapsForTabs) {
    const std::vector<std::string> lines =
        Lines("1李娜1\t工号：E1\t部门：销售部\r\n王五\t工号：E2\r\n3赵六3\t部门：研发");
    struct Case {
        const char* what;
        std::string text;  // GBK
        const char* shown;
    };
    const Case cases[] = {
        {"a line", ShownLine(lines[0]), "1李娜1  工号：E1  部门：销售部"},
        {"a line without columns", ShownLine("7钱七7"_gbk), "7钱七7"},
        {"the count with the first and the last line", RosterSummary(lines),
         "抽奖人数一共为:3---开始抽奖人为:1李娜1  工号：E1  部门：销售部---结束抽奖人为:3赵六3  "
         "部门：研发"},
        {"the check naming a line", DescribeProblems(CheckRoster(lines), lines),
         "·不是“编号+姓名+编号”格式的 1 行：第2行“王五  工号：E2”\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkToUtf8(c.text), c.shown) << c.what;
    }
}

// A spreadsheet's list as the operator and the hall see it: the import's message and the
// first press's notice on the stage show the columns apart with blanks, while the list in
// the box and in the file the import keeps holds its TABs.
TEST(PersonColumns, MessagesAndNoticesShowNoTabs) {
    Harness h;
    h.Start();
    h.model.SetVisible(ConfigWindowRef(), true);
    std::string file = "工号,姓名,部门\r\n";
    for (int i = 1; i <= 40; ++i) {
        file += "E" + std::to_string(i) + ",员工" + std::to_string(i) + "," +
                (i % 2 == 0 ? "销售部" : "研发部") + "\r\n";
    }
    const std::string path = h.dir.Write("hr.csv", file);
    h.services.AnswerQuestion(0);  // number the list
    h.services.AnswerAllMessages(true);
    h.services.AnswerDialog(Utf8ToGbk(path));
    h.Click(ImportButton());
    ASSERT_EQ(h.Text(ParticipantBox()).rfind("1员工11\t工号：E1\t部门：研发部\r\n2员工22\t", 0), 0u)
        << h.Text(ParticipantBox());
    EXPECT_NE(h.dir.Read("date/抽奖名单.txt").find("\t"_gbk), std::string::npos);

    ASSERT_FALSE(h.services.messages.empty());
    const std::string imported = GbkToUtf8(h.services.messages.back().text);
    EXPECT_NE(imported.find("第一位：1员工11  工号：E1  部门：研发部\r\n最后一位：40员工4040  "
                            "工号：E40  部门：销售部"),
              std::string::npos)
        << imported;

    h.model.SetVisible(ConfigWindowRef(), false);
    h.Click(StartButton());
    EXPECT_EQ(h.program->Session().stage, 1);
    for (const auto& shown : {h.services.messages, h.services.notices}) {
        for (const auto& m : shown) {
            EXPECT_EQ(m.text.find('\t'), std::string::npos) << GbkToUtf8(m.text);
        }
    }
}

}  // namespace
}  // namespace lottery
