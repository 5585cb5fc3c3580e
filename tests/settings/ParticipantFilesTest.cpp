/*
 * Drives the participant-list controls through a Harness and checks what importing and saving do
 * to the list box, the count, the path label, the path remembered in date/pos.ini, the copy
 * written to date/抽奖名单.txt and the messages shown. Each test writes files into the harness's
 * temporary directory and queues answers for dialogs, questions and message boxes before the click
 * that raises them. It then clicks the import or save button and compares the recorded state. The
 * helpers below the tests build xlsx archives with libzip and can alter their size fields, so that
 * large, crafted or broken workbooks can be fed to the importer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "designs/Controls.h"
#include "lists/ListImport.h"
#include "lists/Spreadsheet.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Entry;
using testing::Harness;

// Starts the harness with the configuration window shown. Tests that need a remembered list write
// date/pos.ini before calling this, because the remembered file is loaded at start.
void Start(Harness& h) {
    h.Start();
    h.model.SetVisible(ConfigWindowRef(), true);
}

// The GBK path of a file below the run directory (UTF-8 relative name).
std::string PathOf(const Harness& h, const std::string& relative) {
    // The harness directory is a UTF-8 path, but the dialog answer, the path label and pos.ini
    // hold GBK, so the whole joined path is converted; for example dir + "/名单.txt" becomes its GBK
    // bytes.
    return Utf8ToGbk(h.dir.path() + "/" + relative);
}

// The dialog answer has to be queued before the click, because the click opens the file dialog,
// which takes that queued answer as the chosen path.
void Import(Harness& h, const std::string& gbkPath) {
    h.services.AnswerDialog(gbkPath);
    h.Click(ImportButton());
}

std::string Remembered(const Harness& h) {
    return IniRead(h.dir.path() + "/date/pos.ini", "lujing", "lujing", "<none>");
}

// The raw GBK caption, so it can be compared byte for byte with the GBK rosters written to disk.
std::string List(const Harness& h) {
    return h.model.Caption(ParticipantBox());
}

std::string Count(const Harness& h) {
    return h.Text(ParticipantCount());
}

// Message texts are recorded in GBK; converting them lets the tests compare them with UTF-8
// literals.
std::vector<std::string> Messages(const Harness& h) {
    std::vector<std::string> texts;
    for (const auto& m : h.services.messages) {
        texts.push_back(GbkToUtf8(m.text));
    }
    return texts;
}

// Saves, and returns the save button's caption seen while the save waits.
std::string SaveWatchingCaption(Harness& h) {
    std::string during;
    // The callback fires when the clock reaches 100 during Advance below, so it captures the
    // caption while the save is still showing its result, not after the caption is restored.
    h.At(100, [&] { during = h.Text(SaveListButton()); });
    h.Click(SaveListButton());
    h.Advance(1000);
    return during;
}

// Import then save the same file for each case, checking that the count agrees both times. From
// the cases, eleven lines raise a summary message on import and on save while ten do not, a
// trailing CRLF adds no person, and a blank middle line counts as a line (3 here) but raises a
// question first.
TEST(ParticipantFiles, LinesAreCountedOnImportAndSave) {
    Harness h;
    Start(h);
    const std::string imported =
        "已导入名单：共 11 人\r\n第一位：1陈一木1\r\n最后一位：11陈一木乙11";
    const std::string summary =
        "抽奖人数一共为:11---开始抽奖人为:1陈一木1---结束抽奖人为:11陈一木乙11";
    struct Case {
        const char* what;
        std::string text;  // GBK
        const char* count;
        bool summary;
        bool kept = false;  // the check asks, and the operator keeps the list as it is
    };
    const Case cases[] = {
        {"ten lines", testing::Roster(10), "10", false},
        {"eleven lines", testing::Roster(11), "11", true},
        {"final line break", testing::Roster(11) + "\r\n", "11", true},
        {"empty middle line", "1陈一木1\r\n\r\n3张三丰3"_gbk, "3", false, true},
    };
    // One harness serves every case, so the messages are cleared and the box is set to a known old
    // list; each import must then replace "1旧1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.services.messages.clear();
        h.SetText(ParticipantBox(), "1旧1");
        const std::string path = PathOf(h, "名单.txt");
        h.dir.Write("名单.txt", c.text);
        // Answers are queued before the import: 1 to the blank-line question keeps the list as it
        // is, and the summary message is acknowledged.
        if (c.kept) {
            h.services.AnswerQuestion(1);
        }
        if (c.summary) {
            h.services.AnswerMessage();
        }
        Import(h, path);
        if (c.kept) {
            ASSERT_FALSE(h.services.messages.empty());
            // rfind with position 0 is a prefix test: the question must start with "名单有以下问题：". It
            // is then dropped, so the remaining messages can be compared with the summary-only
            // expectation.
            EXPECT_EQ(GbkToUtf8(h.services.messages[0].text).rfind("名单有以下问题：", 0), 0u);
            h.services.messages.erase(h.services.messages.begin());
        }
        EXPECT_EQ(List(h), c.text);
        EXPECT_EQ(Count(h), c.count);
        EXPECT_EQ(h.model.Caption(ListPathLabel()), path);
        EXPECT_EQ(Remembered(h), path);

        // The count is cleared before saving, so the check after the save shows that the save
        // recounts the box itself.
        h.SetText(ParticipantCount(), "");
        if (c.summary) {
            h.services.AnswerMessage();
        }
        EXPECT_EQ(SaveWatchingCaption(h), "保存成功");
        EXPECT_EQ(h.dir.Read("名单.txt"), c.text);
        EXPECT_EQ(Count(h), c.count);
        // Long lists produce exactly two messages: the import's summary and then the save's
        // summary, both titled "请核对信息".
        const std::vector<std::string> expected =
            c.summary ? std::vector<std::string>{imported, summary} : std::vector<std::string>{};
        EXPECT_EQ(Messages(h), expected);
        for (const auto& m : h.services.messages) {
            EXPECT_EQ(GbkToUtf8(m.title), "请核对信息");
        }
    }
}

// The import speaks of the list: how many, the first and the last. Encodings and line ends
// are mentioned only where the file had to be converted, and then where the list is kept.
TEST(ParticipantFiles, TheImportMessageSaysWhatWasConverted) {
    const std::string gbk12 = testing::Roster(12);
    const std::string utf8 = GbkToUtf8(gbk12);
    // Turns every CRLF into LF by erasing its '\r'. After the erase, at points at the '\n', so the
    // next search starts there; for example "a\r\nb\r\n" becomes "a\nb\n".
    auto lf = [](std::string text) {
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at)) {
            text.erase(at, 1);
        }
        return text;
    };
    const std::string head12 = "已导入名单：共 12 人\r\n第一位：1陈一木1\r\n最后一位：12吴三禾乙12";
    const std::string encoding = "\r\n· 文件是 UTF-8 编码，已转换为 GBK。";
    const std::string lineEnds = "\r\n· 换行符已统一为 Windows 格式（CRLF）。";
    const std::string tidied = "\r\n\r\n导入时做了这些整理：";
    struct Case {
        const char* what;
        const char* fileName;
        std::string bytes;
        // says is nullopt when no message at all is expected; the 3-person GBK CRLF case converts
        // nothing and is too short for a summary.
        std::optional<std::string> says;  // UTF-8, before the note on where it is kept
        bool copied;
    };
    const Case cases[] = {
        {"GBK with CRLF, a long list", "名单.txt", gbk12, head12, false},
        {"GBK with CRLF, a short list", "名单.txt", testing::Roster(3), std::nullopt, false},
        {"GBK with LF", "名单.txt", lf(gbk12), head12 + tidied + lineEnds, true},
        {"UTF-8 with CRLF", "名单.txt", utf8, head12 + tidied + encoding, true},
        {"UTF-8 with LF, a short list", "名单.txt", lf(GbkToUtf8(testing::Roster(3))),
         "已导入名单：共 3 人\r\n第一位：1陈一木1\r\n最后一位：3张三丰3" + tidied + encoding +
             lineEnds,
         true},
        {"a GBK spreadsheet", "名单.csv", Utf8ToGbk("姓名\r\n") + gbk12 + "\r\n",
         head12 + tidied + "\r\n· CSV 表格（逗号分隔）的第 1 列“姓名”读取了 12 人，表头行已略去。",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        Start(h);
        h.dir.Write(c.fileName, c.bytes);
        // An answer is queued only when a message is expected, so an unexpected message is left
        // unanswered and shows up in the recorded list.
        if (c.says) {
            h.services.AnswerMessage();
        }
        Import(h, PathOf(h, c.fileName));
        // A UTF-8 path, which can be compared with Messages() because that function converts the
        // text to UTF-8.
        const std::string copy = h.dir.path() + "/date/抽奖名单.txt";
        if (!c.says) {
            EXPECT_TRUE(h.services.messages.empty());
            continue;
        }
        ASSERT_EQ(h.services.messages.size(), 1u);
        // The note on the kept copy is appended only when the file had to be converted; files
        // imported as they are get no copy and no note.
        const std::string kept = c.copied ? "\r\n\r\n整理后的名单保存在 " + copy +
                                                "，以后的保存和下次启动都用它；原文件没有改动。"
                                          : "";
        EXPECT_EQ(Messages(h)[0], *c.says + kept);
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].title), "请核对信息");
        EXPECT_EQ(h.services.messages[0].icon, kIconInformation);
        // The tidied copy exists exactly for the converted cases, and the source file is left as
        // it was.
        EXPECT_EQ(std::filesystem::exists(copy), c.copied);
    }
}

// The save writes the box verbatim, including a blank line and the characters [, ] and \. The four
// lines, blank one included, give a count of 4, and re-importing the saved file restores the same
// text.
TEST(ParticipantFiles, SaveWritesTheBoxAndImportGivesItBack) {
    Harness h;
    Start(h);
    const std::string path = PathOf(h, "名单.txt");
    h.dir.Write("名单.txt", testing::Roster(3));
    Import(h, path);
    const std::string edited = "1陈一木1\r\n2吴三禾2\r\n\r\n4[李]\\四4\r\n"_gbk;
    // SetCaption changes the box directly after the import, so the save target is the imported
    // 名单.txt.
    h.model.SetCaption(ParticipantBox(), edited);

    // The caption says so while events go on, then reads as designed again.
    EXPECT_EQ(SaveWatchingCaption(h), "保存成功");
    EXPECT_EQ(h.Text(SaveListButton()), "保存txt抽奖人");
    // The bytes must equal the box exactly, so any added terminator or byte-order mark would fail
    // this check.
    EXPECT_EQ(h.dir.Read("名单.txt"), edited);  // no zero byte, no byte-order mark
    EXPECT_EQ(Count(h), "4");

    // The box is emptied first, so the list seen after the re-import can only come from the file.
    h.SetText(ParticipantBox(), "");
    h.services.AnswerQuestion(1);  // the blank line is asked about; kept
    Import(h, path);
    EXPECT_EQ(List(h), edited);
}

// The list loaded at start from the remembered file is not a licence to overwrite it.
TEST(ParticipantFiles, SaveBeforeAnyImportIsRefused) {
    Harness h;
    // Write returns the UTF-8 path, which is stored in pos.ini before Start so that the list is
    // loaded at start.
    const std::string remembered = h.dir.Write("上次.txt", testing::Roster(3));
    h.dir.Write("date/pos.ini", Entry("lujing", remembered));
    Start(h);
    ASSERT_EQ(List(h), testing::Roster(3));
    h.SetText(ParticipantBox(), "1甲1");
    // Acknowledges the refusal, which has an empty title and no confirmation wording.
    h.services.AnswerMessage();
    h.Click(SaveListButton());
    ASSERT_EQ(h.services.messages.size(), 1u);
    EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "先导入抽奖人数txt");
    EXPECT_EQ(h.services.messages[0].title, "");
    EXPECT_EQ(h.dir.Read("上次.txt"), testing::Roster(3));
    EXPECT_EQ(h.Text(SaveListButton()), "保存txt抽奖人");
    EXPECT_EQ(Count(h), "3");  // the remembered list's, as at start
}

// A save that cannot write must not claim success.
TEST(ParticipantFiles, AFailedSaveSaysSo) {
    // For each case a list is imported from its own folder and the file or folder is spoiled only
    // afterwards, so the import succeeds and only the save fails.
    Harness h;
    Start(h);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;  // given the folder's native path
        bool fileStays;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& folder) { ::chmod((folder + "/名单.txt").c_str(), 0444); }, true},
        {"folder gone", [](const std::string& folder) { std::filesystem::remove_all(folder); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is named after the case description, so the two cases never share a file.
        const std::string folder = h.dir.path() + "/" + c.what;
        h.dir.Write(std::string(c.what) + "/名单.txt", testing::Roster(3));
        Import(h, Utf8ToGbk(folder + "/名单.txt"));
        c.spoil(folder);
        h.SetText(ParticipantBox(), "1甲1");
        // A count of 9 that matches nothing: because a successful save recounts, a count still at
        // 9 shows that the failed save left it alone.
        h.SetText(ParticipantCount(), "9");
        h.services.messages.clear();
        h.services.AnswerMessage();
        // The caption seen during the wait is the normal one, so "保存成功" is never shown for a
        // failed write.
        EXPECT_EQ(SaveWatchingCaption(h), "保存txt抽奖人");
        ASSERT_EQ(h.services.messages.size(), 1u);
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "写出数据失败");
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        EXPECT_EQ(h.Text(SaveListButton()), "保存txt抽奖人");
        EXPECT_EQ(Count(h), "9");
        // A read-only file must survive with its old content; a removed folder takes the file with
        // it.
        EXPECT_EQ(std::filesystem::exists(folder + "/名单.txt"), c.fileStays);
        if (c.fileStays) {
            EXPECT_EQ(h.dir.Read(std::string(c.what) + "/名单.txt"), testing::Roster(3));
        }
    }
}

// What cannot be a participant list: at start the list stays empty as for a missing file;
// on import the operator is told and keeps the list, and the remembered path stays.
TEST(ParticipantFiles, FoldersDevicesAndHugeFilesAreNoLists) {
    // Each case makes a path that exists but is not a regular file, or one that is too big. It is
    // remembered in pos.ini before start and then imported after a good list.
    struct Case {
        const char* what;
        std::function<std::string(const testing::TempDir&)> make;  // returns a GBK path
    };
    const Case cases[] = {
        {"folder",
         [](const testing::TempDir& d) {
             // A directory given a text file's name, so only its type can reject it.
             std::filesystem::create_directories(d.path() + "/名单.txt");
             return Utf8ToGbk(d.path() + "/名单.txt");
         }},
        {"fifo",
         [](const testing::TempDir& d) {
             ::mkfifo((d.path() + "/管道.txt").c_str(), 0644);
             // A named pipe is not a regular file, even though it has a .txt name.
             return Utf8ToGbk(d.path() + "/管道.txt");
         }},
        {"device", [](const testing::TempDir&) { return std::string("/dev/zero"); }},
        {"larger than 64 MiB",
         [](const testing::TempDir& d) {
             const std::string path = d.Write("大.txt", "");
             std::filesystem::resize_file(path, kMaxFileBytes + 1);  // sparse: no disk used
             return Utf8ToGbk(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        const std::string bad = c.make(h.dir);
        // The bad path is stored in UTF-8, matching the other tests that write pos.ini entries.
        h.dir.Write("date/pos.ini", Entry("lujing", GbkToUtf8(bad)));
        Start(h);
        // At start the bad remembered file behaves like a missing one: an empty list and no
        // message.
        EXPECT_EQ(List(h), "");
        EXPECT_TRUE(h.services.messages.empty());

        // A good 3-person list is imported first without any answer, since short lists raise no
        // summary. The refusal's answer is queued just before the bad import.
        h.dir.Write("好.txt", testing::Roster(3));
        const std::string good = PathOf(h, "好.txt");
        Import(h, good);
        h.services.AnswerMessage();
        Import(h, bad);
        EXPECT_EQ(Messages(h),
                  std::vector<std::string>{"无法导入该文件：它不是普通的文本文件，或大于64MB。"});
        EXPECT_EQ(h.services.messages.at(0).icon, kIconError);
        EXPECT_EQ(List(h), testing::Roster(3));
        EXPECT_EQ(Count(h), "3");
        EXPECT_EQ(h.model.Caption(ListPathLabel()), good);
        // The refusal leaves the remembered path at the good file.
        EXPECT_EQ(Remembered(h), good);
    }
}

// A file that vanished between choosing and reading is an empty list, as the operator chose.
// A file that vanished after it was chosen says so and keeps the list in hand.
TEST(ParticipantFiles, AVanishedFileIsRefusedAndTheListKept) {
    Harness h;
    Start(h);
    h.dir.Write("名单.txt", testing::Roster(3));
    // The first import is a short list and raises no message; clearing the messages anyway leaves
    // only the refusal to check.
    Import(h, PathOf(h, "名单.txt"));
    const std::string gone = PathOf(h, "不在.txt");
    h.services.messages.clear();
    h.services.AnswerMessage();
    Import(h, gone);
    EXPECT_EQ(List(h), testing::Roster(3));
    EXPECT_EQ(Count(h), "3");
    EXPECT_EQ(Remembered(h), PathOf(h, "名单.txt"));
    ASSERT_EQ(h.services.messages.size(), 1u);
    // The message names the missing path converted to UTF-8 and states that the list is unchanged.
    EXPECT_EQ(GbkToUtf8(h.services.messages[0].text),
              "找不到文件 " + GbkToUtf8(gone) + "（可能已被移动或删除）。名单没有改动。");
}

using Parts = std::vector<std::pair<std::string, std::string>>;

// An archive of these parts (UTF-8 XML), deflated by libzip.
std::string ZipOf(const testing::TempDir& dir, const Parts& parts) {
    // Builds the archive on disk at made.zip and reads its bytes back, then removes the file so
    // later calls can reuse the name. Because gtest's ASSERT macros need a void function, failures
    // here are only recorded with EXPECT.
    const std::string path = dir.path() + "/made.zip";
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        // Passing 0 as the last argument means libzip does not free the buffer. The part strings
        // are read from the caller's Parts, which lives until zip_close writes the archive.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0);
        // Each entry is deflated at level 1, so large parts stay quick to compress.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    EXPECT_EQ(zip_close(zip), 0);
    std::string bytes = dir.Read("made.zip");
    std::filesystem::remove(path);
    return bytes;
}

// The archive with the inflated size of `part` claimed to be `size`, in its local header and
// in the central directory, as a crafted file may claim it.
std::string ClaimingSize(std::string zip, const std::string& part, std::uint32_t size) {
    // sizeAt, nameLengthAt and nameAt are the zip format's byte offsets of the uncompressed size,
    // the file-name length and the file name. They apply to a central directory header (PK\1\2)
    // and a local file header (PK\3\4).
    struct Header {
        const char* signature;
        std::size_t sizeAt, nameLengthAt, nameAt;
    };
    for (const Header& h : {Header{"PK\1\2", 24, 28, 46}, Header{"PK\3\4", 22, 26, 30}}) {
        // Every occurrence of each signature is visited; the search resumes 4 bytes on, past the
        // signature just found.
        for (std::size_t at = zip.find(h.signature); at != std::string::npos;
             at = zip.find(h.signature, at + 4)) {
            // The name length is a little-endian 16-bit field, built from its low byte and its
            // high byte shifted left by 8.
            const auto length = static_cast<std::size_t>(
                static_cast<unsigned char>(zip[at + h.nameLengthAt]) |
                static_cast<unsigned char>(zip[at + h.nameLengthAt + 1]) << 8);
            // Only headers whose name is exactly part, compared over the stated length, are
            // changed.
            if (zip.compare(at + h.nameAt, length, part) == 0) {
                // Writes size little-endian over the 32-bit size field; 1u << 20 becomes the bytes
                // 00 00 10 00.
                for (std::size_t i = 0; i < 4; ++i) {
                    zip[at + h.sizeAt + i] = static_cast<char>(size >> (8 * i));
                }
            }
        }
    }
    return zip;
}

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRelations =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook as a spreadsheet program writes it: the first sheet holds `rows`, the shared
// texts `shared` (no part when empty), and its relationship leads to `target` (relative to
// xl/).
std::string Xlsx(const testing::TempDir& dir, const std::string& rows,
                 const std::string& shared = "",
                 const std::string& target = "worksheets/sheet1.xml", const Parts& more = {}) {
    // The relationship rId1 points the only sheet at target, but the sheet data is always stored
    // at xl/worksheets/sheet1.xml. Any other target therefore leads somewhere else, for example to
    // a chartsheet given in more or back to the workbook.
    Parts parts = {
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelations +
                                "\"><sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
         "relationships\"><Relationship Id=\"rId1\" Type=\"" +
             kRelations + "/worksheet\" Target=\"" + target + "\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>"},
    };
    // With no shared texts, the archive has no sharedStrings part at all.
    if (!shared.empty()) {
        parts.emplace_back("xl/sharedStrings.xml",
                           "<sst xmlns=\"" + kMain + "\">" + shared + "</sst>");
    }
    parts.insert(parts.end(), more.begin(), more.end());
    return ZipOf(dir, parts);
}

// Rows of a staff number and a name, from row `first` on; the name is `cell` when given.
std::string Rows(int first, int count, const std::string& cell = "") {
    // Column A holds 1000 + r as a number. cell replaces everything after `<c r="Bn"` in column B,
    // so it must begin with the attributes and the closing '>'. For example, " t=\"s\"><v>0</v>"
    // makes B refer to shared text 0, and Rows(2, 1) gives row 2 with A2 = 1002 and B2 = 员工2.
    std::string rows;
    for (int r = first; r < first + count; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(1000 + r) +
                "</v></c><c r=\"B" + n + "\"" +
                (cell.empty() ? " t=\"inlineStr\"><is><t>员工" + n + "</t></is>" : cell) +
                "</c></row>";
    }
    return rows;
}

// A real HR export: a hundred thousand people, twenty columns (two million cells), as a
// workbook of shared texts and as a CSV file. Both are lists, not bombs: every person comes
// in with the columns kept.
TEST(ParticipantFiles, AHundredThousandPeopleWithTwentyColumns) {
    // Builds 100,000 people with 20 columns in memory, writes them once as a workbook of shared
    // texts and once as GBK CSV, and imports both with ImportList directly. Each must yield
    // exactly one line per person, with the columns labelled.
    constexpr int kPeople = 100'000;
    const std::vector<std::string> headers = {"工号", "姓名",     "部门",       "职级",     "手机",
                                              "邮箱", "入职日期", "城市",       "岗位",     "组别",
                                              "类别", "性别",     "年龄",       "学历",     "籍贯",
                                              "工位", "邮编",     "紧急联系人", "联系电话", "备注"};
    const std::vector<std::string> surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵"};
    const std::vector<std::string> given = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊",
                                            "军", "洋", "勇", "艳", "杰", "娟", "涛", "明"};
    // A 64-bit linear congruential generator with a fixed seed, so the data is identical on every
    // run. next(n) returns the generator's upper bits reduced modulo n.
    std::uint64_t state = 12345;
    const auto next = [&state](std::uint64_t n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % n;
    };
    // Row r's cells as texts, the header row first.
    std::vector<std::vector<std::string>> rows = {headers};
    rows.reserve(kPeople + 1);
    for (int i = 1; i <= kPeople; ++i) {
        const std::string name =
            surnames[next(surnames.size())] + given[next(given.size())] + given[next(given.size())];
        // Twenty texts per person; the last column (备注) is always empty.
        rows.push_back({"E" + std::to_string(100000 + i),
                        name,
                        "部门" + std::to_string(next(40)),
                        "P" + std::to_string(next(9)),
                        "1" + std::to_string(3000000000 + next(999999999)),
                        "u" + std::to_string(i) + "@example.com",
                        "20" + std::to_string(10 + next(15)) + "-0" + std::to_string(1 + next(9)),
                        "城市" + std::to_string(next(60)),
                        "岗位" + std::to_string(next(200)),
                        "组" + std::to_string(next(500)),
                        next(2) ? "正式" : "外包",
                        next(2) ? "男" : "女",
                        std::to_string(22 + next(40)),
                        next(3) ? "本科" : "硕士",
                        "籍贯" + std::to_string(next(34)),
                        "F" + std::to_string(next(30)) + "-" + std::to_string(next(400)),
                        std::to_string(100000 + next(899999)),
                        "联系人" + std::to_string(next(9999)),
                        "1" + std::to_string(5000000000 + next(999999999)),
                        ""});
    }
    // The workbook: texts shared, as a spreadsheet program writes them.
    std::string shared;
    std::string sheet;
    std::map<std::string, int> index;
    // Each distinct text is stored once: try_emplace gives a new text the next index and appends
    // it to shared, and repeated texts reuse their index. Empty texts get no cell at all. 'A' + c
    // covers the 20 columns A to T.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string n = std::to_string(r + 1);
        sheet += "<row r=\"" + n + "\">";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].empty()) {
                continue;
            }
            const auto [at, added] = index.try_emplace(rows[r][c], static_cast<int>(index.size()));
            if (added) {
                shared += "<si><t>" + rows[r][c] + "</t></si>";
            }
            sheet += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + n + "\" t=\"s\"><v>" +
                     std::to_string(at->second) + "</v></c>";
        }
        sheet += "</row>";
    }
    testing::TempDir dir;
    const std::string workbook = Xlsx(dir, sheet, shared);
    // Swapping with an empty string frees the sheet's memory, since the workbook already holds it.
    std::string().swap(sheet);
    std::string csv;
    // No text contains a comma, quote or line break, so the CSV fields need no quoting.
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            csv += (c > 0 ? "," : "") + row[c];
        }
        csv += "\r\n";
    }
    for (const auto& [file, bytes] : {std::pair<const char*, std::string>{"名单.xlsx", workbook},
                                      {"名单.csv", Utf8ToGbk(csv)}}) {
        SCOPED_TRACE(file);
        const ImportedList list = ImportList(bytes, Utf8ToGbk(file));
        ASSERT_TRUE(list.ok) << GbkToUtf8(list.refusal);
        // The header row is not a person, so exactly kPeople lines must remain.
        const std::vector<std::string> lines = SplitLines(list.text);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kPeople));
        // Checks the first, middle and last person. lines is 0-based without a header, while
        // rows[0] is the header, so person i is lines[i - 1] and rows[i]. Each line must hold the
        // name, the labelled 工号 and the 联系电话 column.
        for (const int i : {1, kPeople / 2, kPeople}) {
            const std::string line = GbkToUtf8(lines[static_cast<std::size_t>(i - 1)]);
            EXPECT_NE(line.find(rows[static_cast<std::size_t>(i)][1]), std::string::npos) << line;
            EXPECT_NE(line.find("工号：E" + std::to_string(100000 + i)), std::string::npos) << line;
            EXPECT_NE(line.find("联系电话：1"), std::string::npos) << line;
        }
    }
}

// Files that would lose people if read as far as they go. Each is refused with its reason,
// and the list of forty, its count, the path shown and remembered stay; no copy is written.
TEST(ParticipantFiles, AnImportThatWouldLoseDataKeepsTheList) {
    using testing::TempDir;
    const std::string header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>工号</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>姓名</t></is></c></row>";
    std::string unclosed = "姓名,部门\r\n张三,销售\r\n\"李四,研发\r\n";
    for (int i = 0; i < 101; ++i) {
        unclosed += "王" + std::to_string(i) + ",研发\r\n";
    }
    // Made once: a part past the limit takes a moment to deflate.
    std::string overLimitBytes;
    // The loop adds kMaxPartBytes / 16 + 1 entries of 17 bytes each, so the shared-text part
    // inflates past kMaxPartBytes. The result is cached in overLimitBytes, and later calls reuse
    // the archive built in the first case's directory.
    auto overLimit = [&](const TempDir& d) {
        if (overLimitBytes.empty()) {
            std::string many;
            for (std::size_t i = 0; i <= kMaxPartBytes / 16; ++i) {
                many += "<si><t>x</t></si>";
            }
            overLimitBytes = Xlsx(d, header + Rows(2, 40, " t=\"s\"><v>0</v>"), many);
        }
        return overLimitBytes;
    };
    struct Case {
        const char* what;
        const char* fileName;
        std::function<std::string(const TempDir&)> bytes;
        const char* says;  // the message, from its start
    };
    const Case cases[] = {
        {"shared texts inflating past 64 MB", "名单.xlsx",
         [&](const TempDir& d) { return overLimit(d); },
         "这个 Excel 文件里的 xl/sharedStrings.xml 解压后超过 64MB，只读一部分会漏掉名单里的人"},
        {"… claiming to inflate to one megabyte", "名单.xlsx",
         [&](const TempDir& d) {
             // The headers claim the shared texts inflate to only 1 MiB; the refusal must still
             // report the part as over 64 MB.
             return ClaimingSize(overLimit(d), "xl/sharedStrings.xml", 1u << 20);
         },
         "这个 Excel 文件里的 xl/sharedStrings.xml 解压后超过 64MB"},
        {"a sheet claiming to inflate past 64 MB", "名单.xlsx",
         [&](const TempDir& d) {
             // A small sheet whose headers claim 80 MiB, which is over the limit; the claim alone
             // is expected to be refused.
             return ClaimingSize(Xlsx(d, header + Rows(2, 40)), "xl/worksheets/sheet1.xml",
                                 80u << 20);
         },
         "这个 Excel 文件里的 xl/worksheets/sheet1.xml 解压后超过 64MB"},
        {"the first sheet's relationship leads to the workbook", "名单.xlsx",
         [&](const TempDir& d) { return Xlsx(d, header + Rows(2, 40), "", "workbook.xml"); },
         "这个 Excel 文件已损坏：第一个工作表的引用指回了工作簿自身（循环引用）"},
        {"… or, by an absolute path, to its own relationships", "名单.xlsx",
         [&](const TempDir& d) {
             // A target starting with "/" is taken from the package root, here the workbook's own
             // relationships part.
             return Xlsx(d, header + Rows(2, 40), "", "/xl/_rels/workbook.xml.rels");
         },
         "这个 Excel 文件已损坏：第一个工作表的引用指回了工作簿自身（循环引用）"},
        {"a chart as the first sheet", "名单.xlsx",
         [&](const TempDir& d) {
             return Xlsx(d, header + Rows(2, 40), "", "chartsheets/sheet1.xml",
                         {{"xl/chartsheets/sheet1.xml",
                           "<chartsheet xmlns=\"" + kMain + "\"><sheetPr/></chartsheet>"}});
         },
         "这个 Excel 文件的第一个工作表不是普通的表格（可能是图表）"},
        {"an empty first sheet", "名单.xlsx", [&](const TempDir& d) { return Xlsx(d, ""); },
         "Excel 表格（第一个工作表）里没有读到任何人（它是空的，或只有表头）。如果名单在别的工作表"
         "里"},
        {"a first sheet of its header only", "名单.xlsx",
         [&](const TempDir& d) { return Xlsx(d, header); },
         "Excel 表格（第一个工作表）里没有读到任何人"},
        {"a cell referring to a shared text the workbook lacks", "名单.xlsx",
         [&](const TempDir& d) {
             // Row 3 refers to a shared index with twenty digits while only index 0 exists, and
             // the message must name row 3.
             return Xlsx(d,
                         header + Rows(2, 1) + Rows(3, 1, " t=\"s\"><v>99999999999999999999</v>") +
                             Rows(4, 38),
                         "<si><t>陈一木</t></si>");
         },
         "这个 Excel 文件已损坏：第3行有单元格引用了文件里没有的文字"},
        {"one long text used on every row", "名单.xlsx",
         [&](const TempDir& d) {
             // A 3000-character text referenced from all 40 rows, so its expansion is far larger
             // than the stored text.
             std::string lengthy;
             for (int i = 0; i < 3000; ++i) {
                 lengthy += "名";
             }
             return Xlsx(d, header + Rows(2, 40, " t=\"s\"><v>0</v>"),
                         "<si><t>" + lengthy + "</t></si>");
         },
         "这个 Excel 文件里的文字被大量重复引用，展开后远大于文件本身"},
        {"an unterminated quote", "名单.csv", [&](const TempDir&) { return unclosed; },
         "CSV 文件第3行的引号没有配对：从这个引号起，后面各行都会并进同一个名字"},
        {"a quote closed inside a name, another opened lines later", "名单.csv",
         [&](const TempDir&) {
             return Utf8ToGbk("姓名;部门\n张三;销售\n\"李\"四;研发\n王五;研发\n\"赵六\";研发\n");
         },
         "CSV 文件第3行的引号没有配对"},
        {"a CSV file of its header only", "名单.csv",
         [&](const TempDir&) { return std::string("姓名,部门\r\n"); },
         "CSV 表格（逗号分隔）里没有读到任何人（它是空的，或只有表头）。名单没有改动。"},
        {"an empty text file", "名单.txt", [&](const TempDir&) { return std::string(); },
         "文件里没有任何人（它是空的，或只有空行）。名单没有改动。"},
        {"blank lines only", "名单.txt",
         [&](const TempDir&) { return Utf8ToGbk(" \r\n\t\r\n　\r\n"); },
         "文件里没有任何人（它是空的，或只有空行）。名单没有改动。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        Start(h);
        // Every case starts from a 40-person list that was really imported. Its summary is
        // answered and cleared, so exactly one message, the refusal, remains.
        h.dir.Write("好.txt", testing::Roster(40));
        const std::string good = PathOf(h, "好.txt");
        h.services.AnswerMessage();  // the summary of a long list
        Import(h, good);
        ASSERT_EQ(List(h), testing::Roster(40));
        h.services.messages.clear();

        // The bytes are built using the harness directory, where ZipOf writes and then removes
        // made.zip.
        const std::string bytes = c.bytes(h.dir);
        h.dir.Write(c.fileName, bytes);
        h.services.AnswerMessage();
        Import(h, PathOf(h, c.fileName));
        ASSERT_EQ(h.services.messages.size(), 1u);
        const std::string said = GbkToUtf8(h.services.messages[0].text);
        // The message must start with the case's reason and, in every case, also contain
        // "名单没有改动。".
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_NE(said.find("名单没有改动。"), std::string::npos) << said;
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        EXPECT_EQ(List(h), testing::Roster(40));
        EXPECT_EQ(Count(h), "40");
        EXPECT_EQ(h.model.Caption(ListPathLabel()), good);
        EXPECT_EQ(Remembered(h), good);
        EXPECT_FALSE(std::filesystem::exists(h.dir.path() + "/date/抽奖名单.txt"));
        // The refused source file is left byte for byte as written.
        EXPECT_EQ(h.dir.Read(c.fileName), bytes);
    }
}

// At start the remembered file is read again: one refused for a fault says so, one that
// names no one (the operator saved an empty list) is an empty list without a word.
TEST(ParticipantFiles, ARememberedFileIsReadByTheSameRules) {
    struct Case {
        const char* what;
        const char* fileName;
        std::string bytes;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"saved empty", "名单.txt", "", {}},
        {"an unterminated quote",
         "名单.csv",
         "姓名\r\n张三\r\n\"李四\r\n王五\r\n",
         {"上次导入的名单无法读取："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        const std::string path = h.dir.Write(c.fileName, c.bytes);
        h.dir.Write("date/pos.ini", Entry("lujing", path));
        // One answer is queued for each expected message, before Start reads the remembered file.
        for (std::size_t i = 0; i < c.says.size(); ++i) {
            h.services.AnswerMessage();
        }
        Start(h);
        EXPECT_EQ(List(h), "");
        ASSERT_EQ(h.services.messages.size(), c.says.size());
        for (std::size_t i = 0; i < c.says.size(); ++i) {
            EXPECT_EQ(GbkToUtf8(h.services.messages[i].text).rfind(c.says[i], 0), 0u);
        }
        // Reading the remembered file at start does not rewrite it.
        EXPECT_EQ(h.dir.Read(c.fileName), c.bytes);
    }
}

TEST(ParticipantFiles, ACancelledImportChangesNothing) {
    Harness h;
    Start(h);
    h.SetText(ParticipantBox(), "1甲1");
    // A nullopt answer cancels the file dialog.
    h.services.AnswerDialog(std::nullopt);
    h.Click(ImportButton());
    ASSERT_EQ(h.services.dialogs.size(), 1u);
    EXPECT_EQ(h.services.dialogs[0].dialog, ListDialog());
    // The filter is GBK text made of description and pattern pairs separated by '|': all lists,
    // text, spreadsheets, then any file.
    EXPECT_EQ(
        h.services.dialogs[0].filter,
        "名单 .txt .csv .xlsx|*.txt;*.csv;*.xlsx|文本 .txt|*.txt|表格 .csv .xlsx|*.csv;*.xlsx|所有文件|*"_gbk);
    EXPECT_EQ(h.services.dialogs[0].initialDir, h.dir.path());
    EXPECT_EQ(h.Text(ParticipantBox()), "1甲1");
    EXPECT_EQ(h.Text(ListPathLabel()), "抽奖路径");
    // No list was loaded at start and none since, so the count reads 0, the path label keeps its
    // designed caption and pos.ini is never created.
    EXPECT_EQ(Count(h), "0");  // no list at start, none since
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() + "/date/pos.ini"));
}

}  // namespace
}  // namespace lottery
