/*
 * Runs the list import end to end through a test harness and checks what the participant box, the
 * participant count, the remembered path in date/pos.ini and the operator's messages look like
 * afterwards. Each case writes a file into the harness folder, queues the answers for the dialog,
 * the question and the messages, and only then presses the import button, because the import asks
 * for them while it runs. Byte fixtures are built by helpers: UTF-16 text with a byte order mark,
 * and workbooks written through libxlsxwriter and read back as bytes.
 */
#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <cerrno>

#include <functional>

#include "designs/Controls.h"
#include "lists/ListImport.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "settings/Settings.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;

// Turns UTF-8 into UTF-16 with a leading byte order mark, decoding one-, two- or three-byte
// sequences by their lead byte. For example, '1' (0x31) gives the code point 0x31, written as 0x31
// 0x00 little-endian or 0x00 0x31 big-endian.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // The fixtures hold characters of the basic plane only.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned int cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if (c < 0xE0) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            i += 3;
        }
        // Every code point fits in 16 bits here, so the high and low bytes are the whole unit.
        const char hi = static_cast<char>(cp >> 8);
        const char lo = static_cast<char>(cp & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// A workbook written by another library; inline strings when constantMemory is set.
std::string Workbook(const Harness& h, const std::vector<std::vector<std::string>>& rows,
                     bool constantMemory) {
    // The workbook is written to disk because libxlsxwriter writes files, then its bytes are read
    // back so the case can store them under any file name.
    const std::string path = h.dir.path() + "/made.xlsx";
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "名单");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& cell = rows[r][c];
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            // A cell made of digits alone becomes a number cell, so sequence and staff columns
            // hold numbers as a spreadsheet program would save them; everything else, the empty
            // string included, is written as a string.
            if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos) {
                worksheet_write_number(sheet, row, col, std::stod(cell), nullptr);
            } else {
                worksheet_write_string(sheet, row, col, cell.c_str(), nullptr);
            }
        }
    }
    workbook_close(book);
    return h.dir.Read("made.xlsx");
}

std::string Remembered(const Harness& h) {
    return IniRead(h.dir.path() + "/date/pos.ini", "lujing", "lujing", "<none>");
}

// One table of the files people keep their lists in. Each row: the file, how the operator
// answers the check, and what the box, the count, the remembered path and the messages are
// afterwards.
TEST(ListImport, FilesAsPeopleHaveThem) {
    // Source: the operator's own file is remembered as it is. Copy: a converted list is saved as
    // date/抽奖名单.txt and that copy is remembered. Nothing: the import is refused and no path is
    // remembered.
    enum class Kept { Source, Copy, Nothing };
    struct Case {
        const char* what;
        const char* fileName;
        std::function<std::string(const Harness&)> bytes;
        // Left empty when the import should ask no question, so no answer is queued.
        std::optional<int> answer;  // to the check's question
        const char* box;            // UTF-8, afterwards
        const char* count;
        Kept kept;
        std::vector<const char*> says;  // each message contains this, in order
    };
    // Already in the program's "number name number" form, so in GBK with CRLF it needs no change
    // and no message at all.
    const std::string numbered = "1陈一木1\r\n2吴三禾2\r\n3张三丰3";
    const Case cases[] = {
        {"GBK CRLF",
         "名单.txt",
         [&](auto&) { return Utf8ToGbk(numbered + "\r\n"); },
         {},
         "1陈一木1\r\n2吴三禾2\r\n3张三丰3\r\n",
         "3",
         Kept::Source,
         {}},
        {"GBK LF",
         "名单.txt",
         [](auto&) { return Utf8ToGbk("1甲1\n2乙2\n3丙3\n"); },
         {},
         "1甲1\r\n2乙2\r\n3丙3\r\n",
         "3",
         Kept::Copy,
         {"换行符已统一为 Windows 格式（CRLF）"}},
        {"mixed line ends",
         "名单.txt",
         [](auto&) { return Utf8ToGbk("1甲1\r2乙2\n3丙3\r\n4丁4"); },
         {},
         "1甲1\r\n2乙2\r\n3丙3\r\n4丁4",
         "4",
         Kept::Copy,
         {"换行符已统一为 Windows 格式（CRLF）"}},
        {"UTF-8",
         "名单.txt",
         [&](auto&) { return numbered; },
         {},
         numbered.c_str(),
         "3",
         Kept::Copy,
         {"文件是 UTF-8 编码，已转换为 GBK"}},
        {"UTF-8 with BOM, LF",
         "名单.txt",
         [](auto&) { return std::string("\xEF\xBB\xBF") + "1甲1\n2乙2"; },
         {},
         "1甲1\r\n2乙2",
         "2",
         Kept::Copy,
         {"UTF-8（带 BOM）"}},
        {"UTF-16 LE",
         "名单.txt",
         [&](auto&) { return Utf16(numbered, false); },
         {},
         numbered.c_str(),
         "3",
         Kept::Copy,
         {"UTF-16 LE"}},
        {"UTF-16 BE",
         "名单.txt",
         [&](auto&) { return Utf16(numbered, true); },
         {},
         numbered.c_str(),
         "3",
         Kept::Copy,
         {"UTF-16 BE"}},
        {"a character GBK cannot hold",
         "名单.txt",
         [](auto&) { return std::string("1甲1\n2乙😀2\n3丙3"); },
         {},
         "1旧1",
         "7",
         Kept::Nothing,
         {"第2行：字符 U+1F600"}},
        {"a binary file",
         "名单.txt",
         [](auto&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
         {},
         "1旧1",
         "7",
         Kept::Nothing,
         {"不是文本文件"}},
        {"zero bytes after a UTF-8 mark",
         "名单.txt",
         [](auto&) {
             // The length is passed explicitly because the literal holds zero bytes, which would
             // otherwise end the string early.
             return std::string(
                 "\xEF\xBB\xBF"
                 "1\xE6\x9D\x8E\x01\0\0\0"
                 "1\r\n",
                 13);
         },
         {},
         "1旧1",
         "7",
         Kept::Nothing,
         {"不是文本文件"}},
        {"an empty file",
         "名单.txt",
         [](auto&) { return std::string(); },
         {},
         "1旧1",
         "7",
         Kept::Nothing,
         {"文件里没有任何人"}},
        {"plain names, numbered",
         "名单.txt",
         [](auto&) { return std::string("张三\n\n李四\n"); },
         0,
         "1张三1\r\n2李四2",
         "2",
         Kept::Copy,
         {"名单没有编号（共2人），是否自动编号？", "已自动编号"}},
        {"plain names, kept",
         "名单.txt",
         [](auto&) { return Utf8ToGbk("张三\r\n李四"); },
         1,
         "张三\r\n李四",
         "2",
         Kept::Source,
         {"名单没有编号"}},
        {"CSV with header and quotes",
         "名单.csv",
         [](auto&) {
             // The name column is found by its header; the quoted comma and the doubled quote
             // survive, and the other columns follow the name after TABs as "header：value".
             return std::string(
                 "工号,姓名,部门\r\n1001,\"张三\",\"销售,一部\"\r\n1002,李四,"
                 "\"研发\"\"二\"\"部\"\r\n");
         },
         0,
         "1张三1\t工号：1001\t部门：销售,一部\r\n2李四2\t工号：1002\t部门：研发\"二\"部",
         "2",
         Kept::Copy,
         {"名单没有编号", "CSV 表格（逗号分隔）的第 2 列“姓名”读取了 2 人，表头行已略去"}},
        {"CSV with a line break inside a quoted name",
         "名单.csv",
         [](auto&) { return std::string("姓名,部门\r\n\"张\r\n三\",销售\n\"李\n四\",研发\r\n"); },
         0,
         "1张  三1\t部门：销售\r\n2李 四2\t部门：研发",
         "2",
         Kept::Copy,
         {"名单没有编号", "读取了 2 人"}},
        {"CSV in GBK with semicolons",
         "LIST.CSV",
         [](auto&) { return Utf8ToGbk("王五;财务\r\n赵六;行政\r\n"); },
         1,
         "王五\t第2列：财务\r\n赵六\t第2列：行政",
         "2",
         Kept::Copy,
         {"名单没有编号", "CSV 表格（分号分隔）的第 1 列读取了 2 人"}},
        {"a workbook",
         "名单.xlsx",
         [](const Harness& h) {
             // The empty name in the fourth row is skipped, so three people are read and
             // renumbered 1 to 3 although the sheet's own sequence numbers go to 4.
             return Workbook(
                 h, {{"序号", "姓名"}, {"1", "陈一"}, {"2", "吴二"}, {"3", ""}, {"4", "张四"}},
                 false);
         },
         0,
         "1陈一1\r\n2吴二2\r\n3张四3",
         "3",
         Kept::Copy,
         {"名单没有编号", "Excel 表格（第一个工作表）的第 2 列“姓名”读取了 3 人，表头行已略去"}},
        {"a workbook of inline strings, numbered",
         "whatever.bin",
         [](const Harness& h) {
             // The file name carries no spreadsheet extension, and the lines are already numbered,
             // so no question is asked; the workbook is recognised from its content alone.
             return Workbook(h, {{"1甲1"}, {"2乙2"}}, true);
         },
         {},
         "1甲1\r\n2乙2",
         "2",
         Kept::Copy,
         {"第 1 列读取了 2 人"}},
        {"a broken workbook",
         "名单.xlsx",
         [](auto&) { return std::string("PK\x03\x04garbage", 11); },
         {},
         "1旧1",
         "7",
         Kept::Nothing,
         {"这个 Excel 文件无法读取"}},
    };
    // Each case gets a fresh harness, so no file, answer or message carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.Start();
        h.model.SetVisible(ConfigWindowRef(), true);
        // The box and count start with a one-line list and a count of 7, so a refused import can
        // show it left both untouched.
        const std::string old = "1旧1";
        h.SetText(ParticipantBox(), old);
        h.SetText(ParticipantCount(), "7");
        const std::string bytes = c.bytes(h);
        const std::string path = h.dir.Write(c.fileName, bytes);
        // The dialog answer is the chosen path in GBK, the encoding in which the import receives
        // file names.
        h.services.AnswerAllMessages(true);
        if (c.answer) {
            h.services.AnswerQuestion(*c.answer);
        }
        h.services.AnswerDialog(Utf8ToGbk(path));
        h.Click(ImportButton());

        EXPECT_EQ(h.Text(ParticipantBox()), c.box);
        EXPECT_EQ(h.Text(ParticipantCount()), c.count);
        // Where a converted list is kept, in GBK to match the path stored in pos.ini and shown on
        // the label.
        const std::string copy = Utf8ToGbk(h.dir.path() + "/date/抽奖名单.txt");
        switch (c.kept) {
            case Kept::Source:
                EXPECT_EQ(Remembered(h), Utf8ToGbk(path));
                EXPECT_EQ(h.model.Caption(ListPathLabel()), Utf8ToGbk(path));
                break;
            case Kept::Copy:
                EXPECT_EQ(Remembered(h), copy);
                EXPECT_EQ(h.model.Caption(ListPathLabel()), copy);
                // The saved copy holds exactly the bytes shown in the box.
                EXPECT_EQ(h.dir.Read("date/抽奖名单.txt"), h.model.Caption(ParticipantBox()));
                break;
            case Kept::Nothing:
                EXPECT_EQ(Remembered(h), "<none>");
                EXPECT_EQ(h.Text(ListPathLabel()), "抽奖路径");
                break;
        }
        EXPECT_EQ(h.dir.Read(c.fileName), bytes);  // the operator's file is never touched
        // Asserted rather than expected, so the loop below never indexes past the messages that
        // were actually shown.
        ASSERT_EQ(h.services.messages.size(), c.says.size());
        for (std::size_t i = 0; i < c.says.size(); ++i) {
            EXPECT_NE(GbkToUtf8(h.services.messages[i].text).find(c.says[i]), std::string::npos)
                << GbkToUtf8(h.services.messages[i].text);
        }
    }
}

// The list remembered from the last import is read the same way at the next start: a file
// edited since in a UTF-8 editor with LF line ends still gives every participant.
TEST(ListImport, TheRememberedListIsDecodedAtStart) {
    // No import happens here: pos.ini already names a UTF-8 file with LF and lone CR line ends,
    // and starting alone must load it with CRLF line ends, leaving the file on disk unchanged.
    Harness h;
    const std::string path = h.dir.Write("list.txt", "1甲1\n2乙2\r3丙3\n");
    h.dir.Write("date/pos.ini", testing::Entry("lujing", path));
    h.Start();
    EXPECT_EQ(h.Text(ParticipantBox()), "1甲1\r\n2乙2\r\n3丙3\r\n");
    EXPECT_EQ(h.dir.Read("list.txt"), "1甲1\n2乙2\r3丙3\n");

    // A second harness whose remembered file holds three control bytes; starting leaves the box
    // empty and shows exactly one message, already answered.
    Harness broken;
    const std::string binary = broken.dir.Write("list.txt", std::string("\0\1\2", 3));
    broken.dir.Write("date/pos.ini", testing::Entry("lujing", binary));
    broken.services.AnswerMessage();
    broken.Start();
    EXPECT_EQ(broken.Text(ParticipantBox()), "");
    ASSERT_EQ(broken.services.messages.size(), 1u);
    EXPECT_NE(GbkToUtf8(broken.services.messages[0].text).find("上次导入的名单无法读取"),
              std::string::npos);
}

// Without a date folder the converted list cannot be kept: the draw can go on, and the
// operator is told that the next start needs a new import.
TEST(ListImport, AListThatCannotBeKeptIsSaid) {
    // The harness is built without its date folder, so the converted list cannot be saved and no
    // path can be remembered.
    Harness h(false);
    h.Start();
    h.model.SetVisible(ConfigWindowRef(), true);
    const std::string path = h.dir.Write("list.txt", "1甲1\n2乙2\n");
    h.services.AnswerAllMessages(true);
    h.services.AnswerDialog(Utf8ToGbk(path));
    h.Click(ImportButton());
    EXPECT_EQ(h.Text(ParticipantBox()), "1甲1\r\n2乙2\r\n");
    EXPECT_EQ(h.Text(ListPathLabel()), "抽奖路径");
    // The list's own word, then, once, why no setting can be kept.
    ASSERT_EQ(h.services.messages.size(), 2u);
    EXPECT_NE(GbkToUtf8(h.services.messages[0].text).find("下次启动需要重新导入"),
              std::string::npos);
    // The second message is exactly the settings failure text for a missing folder (ENOENT).
    EXPECT_EQ(h.services.messages[1].text, SettingsWriteFailureText(ENOENT));
}

}  // namespace
}  // namespace lottery
