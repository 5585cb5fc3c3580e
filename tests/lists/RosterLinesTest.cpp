/*
 * Checks the text helpers behind the participant list: splitting on every kind of line end,
 * reading the name of ticket k from line k, the roster check and how it describes problems,
 * renumbering, trimming blanks in GBK text, and the CSV reader and name-column picker used for
 * spreadsheet imports. Fixtures are written in UTF-8 and turned into GBK before each call, and
 * results are turned back for comparison, so every expectation reads as plain text. The tests
 * share no state; each case calls the functions directly.
 */
#include <gtest/gtest.h>

#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {
namespace {

// Turns a UTF-8 fixture into GBK lines, the form the roster functions take.
std::vector<std::string> Lines(const std::string& utf8) {
    return SplitLines(Utf8ToGbk(utf8));
}

std::vector<std::string> Utf8(const std::vector<std::string>& gbk) {
    std::vector<std::string> out;
    for (const auto& s : gbk) {
        out.push_back(GbkToUtf8(s));
    }
    return out;
}

// A CRLF pair is one break, and a lone CR or LF is one each; a break at the very end opens no
// further line, so "a\n\nb\r\r" ends with one empty line, not two.
TEST(Lines, EveryLineEndBreaksALine) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\nb\r\r", {"a", "", "b", ""}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    }
    EXPECT_EQ(WithCrlf("a\nb\rc\r\nd\n\r"), "a\r\nb\r\nc\r\nd\r\n\r\n");
    // A GBK character whose second byte is a letter stays whole.
    EXPECT_EQ(SplitLines("\x81\x41\n\x81\x61"), (std::vector<std::string>{"\x81\x41", "\x81\x61"}));
}

// The name of ticket k comes from line k: the lookup can no longer be caught by digits
// elsewhere in the list.
TEST(Lines, TheNameOfATicketIsOnItsOwnLine) {
    struct Case {
        const char* what;
        const char* list;
        std::vector<std::string> names;  // tickets 1, 2, …
    };
    const Case cases[] = {
        {"the program's format", "1陈一木1\r\n2吴三禾2", {"陈一木", "吴三禾"}},
        {"digits inside a name", "1张12三1\r\n2李1四2", {"张12三", "李1四"}},
        {"a gap in the numbers", "1甲1\r\n3丙3\r\n4丁4", {"甲", "3丙3", "4丁4"}},
        {"no closing number", "1甲1\r\n2乙\r\n3丙3", {"甲", "2乙", "丙"}},
        {"plain names", "张三\r\n李四", {"张三", "李四"}},
        {"the two digits of 4 alone", "1a1\r\n2b2\r\n3c3\r\n44", {"a", "b", "c", ""}},
        {"a name between its own digits", "3甲3乙3\r\n2x2\r\n3甲3乙3", {"3甲3乙3", "x", "甲3乙"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(RosterNames(Lines(c.list))), c.names) << c.what;
    }
}

TEST(Lines, TheCheckFindsEveryKindOfProblem) {
    const auto lines = Lines("1甲1\r\n\r\n3乙3\r\n5丙5\r\n丁\r\n6甲6\r\n  \r\n8戊8");
    const RosterProblems p = CheckRoster(lines);
    EXPECT_EQ(p.blank, (std::vector<int>{2, 7}));
    EXPECT_EQ(p.unnumbered, (std::vector<int>{5}));
    EXPECT_EQ(p.misnumbered, (std::vector<std::pair<int, int>>{{4, 5}}));
    EXPECT_EQ(p.duplicates, (std::vector<std::pair<int, int>>{{6, 1}}));
    EXPECT_TRUE(p.Mendable());
    EXPECT_FALSE(p.Plain());
    EXPECT_EQ(GbkToUtf8(DescribeProblems(p, lines)),
              "·空行 2 处：第2行、第7行\r\n"
              "·不是“编号+姓名+编号”格式的 1 行：第5行“丁”\r\n"
              "·编号与行号不符（有跳号或顺序不对）的 1 行：第4行编号为5\r\n"
              "·同名 1 处：第6行与第1行“甲”\r\n");

    EXPECT_FALSE(CheckRoster(Lines("1甲1\r\n2乙2\r\n3丙3\r\n")).Any());
    EXPECT_TRUE(CheckRoster(Lines("张三\r\n李四")).Plain());
    // Two people of one name are a problem, but one that renumbering cannot mend.
    const RosterProblems twins = CheckRoster(Lines("1甲1\r\n2甲2"));
    EXPECT_TRUE(twins.Any());
    EXPECT_FALSE(twins.Mendable());
}

TEST(Lines, ALongListNamesOnlyTheFirstFewLines) {
    std::string list = "1甲1\n";
    for (int i = 1; i <= 12; ++i) {
        list += "名字很长很长很长很长很长很长很长的人" + std::to_string(i) + "\n";
    }
    const auto lines = Lines(list);
    const std::string text = GbkToUtf8(DescribeProblems(CheckRoster(lines), lines));
    EXPECT_NE(text.find("12 行：第2行“名字很长很长很长很长很长…”、第3行"), std::string::npos)
        << text;
    EXPECT_NE(text.find("第6行“名字很长很长很长很长很长…” 等"), std::string::npos) << text;
    EXPECT_EQ(text.find("第7行"), std::string::npos) << text;
}

TEST(Lines, RenumberingKeepsNamesAndDropsBlankLines) {
    // Blank and blank-only lines are dropped, names are trimmed, "5王五5" keeps only its name, and
    // "1赵六", lacking a closing number, is numbered whole as 4.
    EXPECT_EQ(GbkToUtf8(Renumber(Lines("张三\r\n\r\n 李四 \r\n5王五5\r\n　\r\n1赵六"))),
              "1张三1\r\n2李四2\r\n3王五3\r\n41赵六4");
    EXPECT_EQ(Renumber({}), "");
}

// Staff numbers as names are not "k name k": numbering keeps them whole.
TEST(Lines, StaffNumbersAreNamesOfTheirOwn) {
    const auto lines = Lines("1001\r\n1010\r\n1011\r\n44");
    EXPECT_EQ(CheckRoster(lines).unnumbered, (std::vector<int>{1, 2, 3}));
    const std::string renumbered = Renumber(lines);
    // "44" on line 4 is still ticket 4 with no name between its numbers.
    EXPECT_EQ(renumbered, "110011\r\n210102\r\n310113\r\n44");
    EXPECT_EQ(Utf8(RosterNames(SplitLines(renumbered))),
              (std::vector<std::string>{"1001", "1010", "1011", ""}));
}

// Forty thousand blanks on either side must come off; the trim has to finish on input this large,
// including input made only of blanks.
TEST(Lines, BlanksAroundANameAreTrimmedInOneWalk) {
    std::string blanks;
    for (int i = 0; i < 40000; ++i) {
        blanks += "\xA1\xA1";
    }
    EXPECT_EQ(TrimmedView(Utf8ToGbk(" 张三\t") + blanks), "张三"_gbk);
    EXPECT_EQ(TrimmedView(blanks + "张三"_gbk + blanks), "张三"_gbk);
    EXPECT_EQ(TrimmedView(blanks), "");
    // A character whose second byte looks like the start of a blank stays whole.
    EXPECT_EQ(TrimmedView("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
}

TEST(Spreadsheet, ATableOfMillionsOfCellsIsNotRead) {
    bool tooLarge = false;
    // 1000 commas make 1001 cells in one row; the row is cut to 256 cells but is not counted as
    // too large.
    const Table wide = ReadCsv(std::string(1000, ',') + "\n", nullptr, &tooLarge);
    EXPECT_FALSE(tooLarge);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].size(), 256u);  // columns past the 256th are not kept
    // Rows of 256 empty cells, some two million cells in all.
    std::string huge;
    // 9000 rows of 256 cells give 2,304,000 cells, enough for the reader to return nothing and set
    // the flag.
    for (int row = 0; row < 9000; ++row) {
        huge += std::string(255, ',') + "\n";
    }
    EXPECT_TRUE(ReadCsv(huge, nullptr, &tooLarge).empty());
    EXPECT_TRUE(tooLarge);
}

TEST(Spreadsheet, CsvQuotingAndSeparators) {
    struct Case {
        const char* text;
        char separator;
        Table table;
    };
    // The separator is detected from the text and reported through the pointer; a single
    // unseparated cell reports a comma. TAB-separated cells lose their surrounding blanks.
    const Case cases[] = {
        {"a,b\r\n\"x,1\",\"say \"\"hi\"\"\"\r\n", ',', {{"a", "b"}, {"x,1", "say \"hi\""}}},
        {"a;b;c\nd;\"e\nf\";g", ';', {{"a", "b", "c"}, {"d", "e\nf", "g"}}},
        {"a\tb\n c \t d ", '\t', {{"a", "b"}, {"c", "d"}}},
        {"only", ',', {{"only"}}},
    };
    for (const Case& c : cases) {
        char separator = 0;
        EXPECT_EQ(ReadCsv(c.text, &separator), c.table) << c.text;
        EXPECT_EQ(separator, c.separator) << c.text;
    }
}

// A quote that opens a field and does not close where a field ends would take every line
// after it into one name: the import names the line where it opens. Quotes that close, are
// doubled, or stand inside an unquoted field read as before.
TEST(Spreadsheet, AQuoteThatNeverClosesIsFoundOnItsLine) {
    struct Case {
        const char* text;  // UTF-8
        int line;          // 0: read, giving `names`
        const char* names;
    };
    // The first two read normally: a quote closed across lines, and a closing quote followed only
    // by a blank or quotes inside an unquoted field. The rest fail at the line where the quote
    // opens: never closed, closed and reopened over CR line ends, opened after a blank, or
    // followed by more text after it closes.
    const Case cases[] = {
        {"姓名,部门\r\n\"张\r\n三\",销售\r\n李四,研发", 0,
         "张  三\t部门：销售\r\n李四\t部门：研发"},
        {"姓名\n\"说\"\"好\"\"\" \n王\"小\"明\n", 0, "说\"好\"\r\n王\"小\"明"},
        {"姓名\r\n张三\r\n\"李四\r\n王五\r\n", 3, ""},
        {"姓名\r\"张\r三\"\r\"李四\r王五", 4, ""},
        {"姓名;部门\n张三; \"销售\n", 2, ""},
        {"\"张\"三,1\n李四,2\n\"王五\",3\n", 1, ""},
        {"\"张三\" \"李四\",1\n", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SheetNames sheet = NamesFromCsv(Utf8ToGbk(c.text));
        if (c.line == 0) {
            EXPECT_EQ(sheet.problem, SheetProblem::None);
            EXPECT_EQ(GbkToUtf8(sheet.text), c.names);
        } else {
            EXPECT_EQ(sheet.problem, SheetProblem::UnclosedQuote);
            EXPECT_EQ(sheet.line, c.line);
            EXPECT_EQ(sheet.text, "");
        }
    }
}

TEST(Spreadsheet, TheNameColumn) {
    // Converts every cell to GBK, since the picker works on GBK text.
    auto gbk = [](Table t) {
        for (auto& row : t) {
            for (auto& cell : row) {
                cell = Utf8ToGbk(cell);
            }
        }
        return t;
    };
    struct Case {
        const char* what;
        Table table;
        std::vector<std::string> names;
        int column;
        bool header;
    };
    // A header such as 姓名 or NAME picks its column and is dropped. A column of numbers under a
    // header is passed over for the text column beside it, whose empty cell is skipped. Without a
    // header, the first column is taken.
    const Case cases[] = {
        {"headed 姓名",
         {{"部门", "姓名"}, {"销售", "张三"}, {"研发", "李四"}},
         {"张三", "李四"},
         1,
         true},
        {"headed Name", {{"ID", "NAME"}, {"1", "Ann"}}, {"Ann"}, 1, true},
        {"numbers first, header over them",
         {{"工号", "员工"}, {"1001", "张三"}, {"1002", ""}, {"1003", "李四"}},
         {"张三", "李四"},
         1,
         true},
        {"no header", {{"张三", "销售"}, {"李四", "研发"}}, {"张三", "李四"}, 0, false},
        {"one column of names", {{"张三"}, {"李四"}}, {"张三", "李四"}, 0, false},
    };
    for (const Case& c : cases) {
        const NameColumn column = PickNameColumn(gbk(c.table));
        EXPECT_EQ(Utf8(column.names), c.names) << c.what;
        EXPECT_EQ(column.column, c.column) << c.what;
        EXPECT_EQ(column.headerDropped, c.header) << c.what;
    }
}

}  // namespace
}  // namespace lottery
