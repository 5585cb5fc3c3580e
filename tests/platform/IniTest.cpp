#include "platform/Ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::TempDir;

// A file as a Windows program leaves it: GBK, CRLF, a comment, sections in any order.
const std::string kWindowsFile =
    "; written elsewhere\r\n"
    "[其它]\r\n"
    "x=1\r\n"
    "\r\n"
    "[ System configuration ]\r\n"
    " People = 52 \r\n"
    "Company name=翠鸮软件工作室\r\n"
    "\r\n"
    "[lujing]\r\n"
    "lujing=C:\\名单\\人员.txt\r\n";

TEST(Ini, ReadsWhatAWindowsProgramWrote) {
    const std::string file = Utf8ToGbk(kWindowsFile);
    EXPECT_EQ(IniLookup(file, "System configuration", "Company name"), "翠鸮软件工作室"_gbk);
    EXPECT_EQ(IniLookup(file, "system CONFIGURATION", "people"), "52");
    EXPECT_EQ(IniLookup(file, "lujing", "lujing"), "C:\\名单\\人员.txt"_gbk);
    EXPECT_EQ(IniLookup(file, "其它"_gbk, "x"), "1");
    EXPECT_EQ(IniLookup(file, "lujing", "missing"), std::nullopt);
    EXPECT_EQ(IniLookup(file, "missing", "x"), std::nullopt);
    // The comment is not a key.
    EXPECT_EQ(IniLookup(file, "", "; written elsewhere"), std::nullopt);
}

TEST(Ini, ParserStepsOverTrailBytesThatLookLikeBracketsAndEquals) {
    // Section "x]" spelled with a character whose trail byte is ']' and a key whose
    // character ends in '='... '=' is 0x3D, never a trail byte; ']' (0x5D) can be.
    const std::string section = "\x81\x5D";
    const std::string content = "[" + section + "]\r\nk=v\r\n";
    EXPECT_EQ(IniLookup(content, section, "k"), "v");
}

TEST(Ini, LoneCarriageReturnsAndLeadBytesBeforeTheBracket) {
    struct Case {
        const char* what;
        std::string before, section, key, value, after;
    };
    const Case cases[] = {
        {"last line ends in a lone CR", "[a]\r\nk=1\r", "a", "j", "2", "[a]\r\nk=1\rj=2\r\n"},
        {"file of lone CRs", "[a]\rk=1\r", "a", "j", "2", "[a]\rk=1\rj=2\r"},
        {"key on a lone-CR line", "[a]\rk=1\r[b]\rk=3\r", "a", "k", "2", "[a]\rk=2\r[b]\rk=3\r"},
        {"lone CR ends a section", "[a]\r\nk=1\r[b]\r\nx=y\r\n", "a", "j", "2",
         "[a]\r\nk=1\rj=2\r\n[b]\r\nx=y\r\n"},
        {"new section after a lone CR", "[a]\r\nk=1\r", "b", "j", "2",
         "[a]\r\nk=1\r[b]\r\nj=2\r\n"},
        {"name ends in a lead byte", "", "\x81", "k", "v", "[\x81]\r\nk=v\r\n"},
        {"its key written again", "[\x81]\r\nk=v\r\n", "\x81", "k", "w", "[\x81]\r\nk=w\r\n"},
        {"name ends in a letter and a lead byte", "[x]\r\nk=1\r\n", "ab\x81", "k", "2",
         "[x]\r\nk=1\r\n[ab\x81]\r\nk=2\r\n"},
        {"bracket as a trail byte", "[\x81]]\r\nk=1\r\n", "\x81]", "k", "2", "[\x81]]\r\nk=2\r\n"},
    };
    for (const auto& c : cases) {
        const std::string after = IniUpdate(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(IniLookup(after, c.section, c.key), c.value) << c.what;
        // Writing the same value again changes nothing: no second copy of the section.
        EXPECT_EQ(IniUpdate(after, c.section, c.key, c.value), after) << c.what;
    }
    // What was there before reads as it did.
    EXPECT_EQ(IniLookup("[a]\r\nk=1\rj=2\r\n", "a", "k"), "1");
    EXPECT_EQ(IniLookup("[a]\rk=2\r[b]\rk=3\r", "b", "k"), "3");
    EXPECT_EQ(IniLookup("[a]\r\nk=1\r[b]\r\nx=y\r\n", "b", "x"), "y");
}

TEST(Ini, UpdateKeepsEveryOtherByte) {
    const std::string file = Utf8ToGbk(kWindowsFile);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        // Existing key: only its value changes, blanks before the value stay.
        {"System configuration", "Company name", "新公司",
         Utf8ToGbk(std::string(kWindowsFile)
                       .replace(kWindowsFile.find("翠鸮软件工作室"),
                                std::string("翠鸮软件工作室").size(), "新公司"))},
        // New key in an existing section: after its last entry, before the blank line.
        {"System configuration", "Particular year", "2018年",
         Utf8ToGbk(
             std::string(kWindowsFile)
                 .insert(kWindowsFile.find("\r\n\r\n[lujing]") + 2, "Particular year=2018年\r\n"))},
        // New section: appended at the end.
        {"显示", "显示", "真", Utf8ToGbk(kWindowsFile + "[显示]\r\n显示=真\r\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            GbkToUtf8(IniUpdate(file, Utf8ToGbk(c.section), Utf8ToGbk(c.key), Utf8ToGbk(c.value))),
            GbkToUtf8(c.expected))
            << c.key;
    }
}

TEST(Ini, UpdateHandlesByteOrderMarkLineFeedsAndMissingFinalBreak) {
    EXPECT_EQ(IniUpdate("\xEF\xBB\xBF[a]\r\nk=1\r\n", "a", "k", "2"), "\xEF\xBB\xBF[a]\r\nk=2\r\n");
    EXPECT_EQ(IniLookup("\xEF\xBB\xBF[a]\r\nk=1\r\n", "a", "k"), "1");
    EXPECT_EQ(IniUpdate("[a]\nk=1\n", "a", "j", "2"), "[a]\nk=1\nj=2\n");
    EXPECT_EQ(IniLookup("[a]\nk=1\n", "a", "k"), "1");
    EXPECT_EQ(IniUpdate("[a]\r\nk=1", "a", "j", "2"), "[a]\r\nk=1\r\nj=2\r\n");
    EXPECT_EQ(IniUpdate("[a]\r\nk=1", "b", "j", "2"), "[a]\r\nk=1\r\n[b]\r\nj=2\r\n");
    EXPECT_EQ(IniUpdate("", "b", "j", ""), "[b]\r\nj=\r\n");
    // A value cannot smuggle a line break into the file, nor can a name.
    EXPECT_EQ(IniUpdate("", "a", "k", "x\r\n[b]"), "[a]\r\nk=x  [b]\r\n");
    EXPECT_EQ(IniUpdate("", "a\r\n[b", "k\n[c]", "v"), "[a  [b]\r\nk [c]=v\r\n");
}

TEST(Ini, FileRoundTripsAndFailures) {
    TempDir dir;
    const std::string file = dir.path() + "/date/pos.ini";
    // No folder: nothing is created, the read falls back.
    EXPECT_FALSE(IniWrite(file, "a", "k", "v"));
    EXPECT_EQ(IniRead(file, "a", "k", "def"), "def");

    dir.Write("date/pos.ini", Utf8ToGbk(kWindowsFile));
    EXPECT_TRUE(IniWrite(file, "透明标签5x"_gbk, "透明标签5x"_gbk, "590"));
    EXPECT_EQ(IniRead(file, "透明标签5x"_gbk, "透明标签5x"_gbk), "590");
    EXPECT_EQ(dir.Read("date/pos.ini"),
              Utf8ToGbk(kWindowsFile + "[透明标签5x]\r\n透明标签5x=590\r\n"));

    // A read-only file stays as it was.
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(IniWrite(file, "a", "k", "v"));
    EXPECT_EQ(IniRead(file, "a", "k"), "");
    ::chmod(file.c_str(), 0644);

    // A folder in place of the file.
    EXPECT_FALSE(IniWrite(dir.path() + "/date", "a", "k", "v"));
    EXPECT_EQ(IniRead(dir.path() + "/date", "a", "k", "d"), "d");
}

TEST(Ini, ASectionIsRemovedWithItsLinesAndNothingElse) {
    struct Case {
        const char* what;
        const char* before;  // UTF-8
        const char* section;
        const char* after;
    };
    const Case cases[] = {
        {"in the middle, blank line and comment included",
         "[a]\r\nk=1\r\n[奖项]\r\nCount=2\r\n; note\r\n\r\n[b]\r\nj=2\r\n", "奖项",
         "[a]\r\nk=1\r\n[b]\r\nj=2\r\n"},
        {"at the end without a final break", "[a]\r\nk=1\r\n[x]\r\nk=2", "x", "[a]\r\nk=1\r\n"},
        {"twice, names compared as the reader does", "[X]\r\nk=1\r\n[a]\r\n[ x ]\r\nk=3\r\n", "x",
         "[a]\r\n"},
        {"a name that only begins like it", "[表]\r\nk=1\r\n[表x]\r\nk=2\r\n", "表",
         "[表x]\r\nk=2\r\n"},
        {"not there", "[a]\r\nk=1\r\n", "x", "[a]\r\nk=1\r\n"},
        {"the only one", "[x]\r\nk=1\r\n", "x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkToUtf8(IniWithoutSection(Utf8ToGbk(c.before), Utf8ToGbk(c.section))), c.after)
            << c.what;
    }
    EXPECT_EQ(IniWithoutSection("\xEF\xBB\xBF[x]\nk=1\n[a]\nk=2\n", "x"), "\xEF\xBB\xBF[a]\nk=2\n")
        << "first, after a byte-order mark";
    // A character whose trail byte is ']' stays inside the name.
    EXPECT_EQ(IniWithoutSection("[\x81\x5D]\r\nk=1\r\n[\x81]\r\nk=2\r\n", "\x81\x5D"),
              "[\x81]\r\nk=2\r\n");
}

TEST(Ini, ReplacingASectionIsOneWriteOfTheWholeSection) {
    TempDir dir;
    const std::string file = dir.path() + "/date/set.ini";
    dir.Write("date/set.ini", Utf8ToGbk("[p]\r\nCount=3\r\nPrize3=c\r\n[a]\r\nk=1\r\n"));
    EXPECT_TRUE(IniReplaceSection(file, "p", {{"Count", "1"}, {"Prize1", "a"}}));
    EXPECT_EQ(dir.Read("date/set.ini"), "[a]\r\nk=1\r\n[p]\r\nCount=1\r\nPrize1=a\r\n");
    EXPECT_TRUE(IniReplaceSection(file, "p", {}));
    EXPECT_EQ(dir.Read("date/set.ini"), "[a]\r\nk=1\r\n");

    // Removing what is not there writes nothing, not even a missing file.
    const std::string missing = dir.path() + "/date/none.ini";
    EXPECT_TRUE(IniReplaceSection(missing, "p", {}));
    EXPECT_FALSE(FileExists(missing));
    // A file that cannot be replaced says so.
    int error = 0;
    EXPECT_FALSE(IniReplaceSection(dir.path() + "/gone/x.ini", "p", {{"Count", "1"}}, &error));
    EXPECT_EQ(error, ENOENT);
}

TEST(Ini, ReadsAreCutToTheBuffer) {
    TempDir dir;
    const std::string file = dir.path() + "/x.ini";
    std::string longValue(20000, 'a');
    ASSERT_TRUE(IniWrite(file, "s", "k", longValue));
    EXPECT_EQ(IniRead(file, "s", "k"), std::string(kIniReadBuffer - 1, 'a'));
    // Never in the middle of a double-byte character.
    std::string chinese = "a";
    while (chinese.size() < 12000) {
        chinese += "陈"_gbk;
    }
    ASSERT_TRUE(IniWrite(file, "s", "k", chinese));
    EXPECT_EQ(IniRead(file, "s", "k"), chinese.substr(0, kIniReadBuffer - 1));
    ASSERT_TRUE(IniWrite(file, "s", "k", "b" + chinese));
    EXPECT_EQ(IniRead(file, "s", "k"), ("b" + chinese).substr(0, kIniReadBuffer - 2));
}

}  // namespace
}  // namespace lottery
