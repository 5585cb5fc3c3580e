#include "platform/Text.h"

#include <gtest/gtest.h>

#include "platform/Gbk.h"

namespace lottery {
namespace {

// "表" is B1 ED, but "十" is CA AE; a few characters whose second byte is ASCII:
// "曦" = 9C 5C ('\'), "乇" = 81 40 ('@'), "俓" = 82 5B ('['), "丂" = 81 40 ... use raw bytes.
const std::string kTrailBackslash = "\x9C\x5C";  // one character ending in '\'
const std::string kTrailA = "\xB0\x41";          // one character ending in 'A'
const std::string kTrailBracket = "\x81\x5D";    // one character ending in ']'

TEST(GbkText, FindNeverMatchesATrailByte) {
    struct Case {
        std::string text, sub;
        int from;
        bool ignoreCase;
        int expected;
    };
    const Case cases[] = {
        {kTrailBackslash + "\\", "\\", 1, false, 3},
        {kTrailA + "A", "A", 1, false, 3},
        {kTrailA + "a", "A", 1, true, 3},
        {kTrailA, "A", 1, false, -1},
        {kTrailA, "a", 1, true, -1},
        {kTrailBracket + "x]", "]", 1, false, 4},
        {"x" + kTrailBracket, "]", 1, false, -1},
        {"abcabc", "bc", 1, false, 2},
        {"abcabc", "bc", 3, false, 5},
        {"abcabc", "bc", 0, false, 2},
        {"abcabc", "bc", -5, false, 2},
        {"abcabc", "bc", 7, false, -1},
        {"abcabc", "", 1, false, -1},
        {"ABC", "b", 1, true, 2},
        {"ABC", "b", 1, false, -1},
        // A match of a multi-byte needle may not start on a trail byte either.
        {"\xB0\xB0\xB0\xB0", "\xB0\xB0", 1, false, 1},
        {"\xB0\xB0\xB0\xB0", "\xB0\xB0", 2, false, 3},
        {"a\xB0\xB0\xB0", "\xB0\xB0", 1, false, 2},
        // Without case only single-byte letters fold: a trail byte that looks like a letter
        // is part of its character, which must match exactly.
        {"\x81\x41", "\x81\x61", 1, true, -1},
        {"\x81\x61", "\x81\x41", 1, true, -1},
        {"x\x81\x41", "X\x81\x41", 1, true, 1},
        {"\x81\x41" + std::string("a\x81\x61"), "A\x81\x61", 1, true, 3},
        {"\xB0\x5A", "\xB0\x7A", 1, true, -1},
        // A match may not end inside a character either: a needle ending in a lone lead byte
        // does not take half of the text's next character.
        {"a\x81\x41", "a\x81", 1, false, -1},
        {"a\x81\x41", "A\x81", 1, true, -1},
        {"a\x81\x41"
         "a\x81",
         "a\x81", 1, false, 4},
        {"a\x81\x41"
         "a\x81",
         "A\x81", 1, true, 4},
        {"a\x81" + std::string("1"), "a\x81", 1, false, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.text, c.sub, c.from, c.ignoreCase), c.expected)
            << "find '" << c.sub << "' from " << c.from;
    }
}

TEST(GbkText, SplitFollowsTheRosterRules) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("", "\r\n"), V{});
    EXPECT_EQ(Split("a\r\nb", "\r\n"), (V{"a", "b"}));
    EXPECT_EQ(Split("a\r\nb\r\n", "\r\n"), (V{"a", "b"}));
    EXPECT_EQ(Split("a\r\n\r\nb", "\r\n"), (V{"a", "", "b"}));
    EXPECT_EQ(Split("\r\n", "\r\n"), (V{""}));
    EXPECT_EQ(Split("a\nb\n", "\r\n"), (V{"a\nb\n"}));
    EXPECT_EQ(Split("a\r\n\r\n", "\r\n"), (V{"a", ""}));
    // A separator that is a trail byte inside a character does not split it.
    EXPECT_EQ(Split("x" + kTrailBackslash + "\\y", "\\"), (V{"x" + kTrailBackslash, "y"}));
    // Nor does a separator ending in a lead byte take half of a character.
    EXPECT_EQ(Split("\x81\x41;\x81", ";\x81"), (V{"\x81\x41"}));
    EXPECT_EQ(Split("\x81\x41", "\x81"), (V{"\x81\x41"}));
}

TEST(GbkText, ReplaceMidAndLength) {
    EXPECT_EQ(ReplaceAll("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(ReplaceAll(kTrailA + "A", "A", "z"), kTrailA + "z");
    EXPECT_EQ(ReplaceAll("\x81\x41\x81", "\x81", "z"), "\x81\x41z");
    EXPECT_EQ(ReplaceAll("#引号x#引号"_gbk, "#引号"_gbk, "\""), "\"x\"");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 5, 10), "ef");
    EXPECT_EQ(Mid("abcdef", 7, 1), "");
    EXPECT_EQ(Mid("abcdef", 0, 2), "ab");
    EXPECT_EQ(Length("陈一木"_gbk), 6);
}

TEST(GbkText, NumbersToTextAndBack) {
    struct Real {
        double value;
        const char* text;
    };
    for (const Real& r :
         {Real{530.0, "530"}, Real{0.1, "0.1"}, Real{-7, "-7"}, Real{1.0 / 3, "0.3333333333333"},
          Real{1e20, "1e+20"}, Real{123456789.125, "123456789.125"}}) {
        EXPECT_EQ(RealToText(r.value), r.text);
    }
    EXPECT_EQ(NumberToText(-42), "-42");

    struct Parse {
        const char* text;
        double number;
        long long integer;
    };
    for (const Parse& p :
         {Parse{"590", 590, 590}, Parse{"-7", -7, -7}, Parse{"12.9", 12.9, 12},
          Parse{"-3.5", -3.5, -3}, Parse{"abc", 0, 0}, Parse{"", 0, 0}, Parse{"  42abc", 42, 42},
          Parse{"\t8", 8, 8}, Parse{"1e3", 1000, 1000}, Parse{"inf", 0, 0}, Parse{"0x10", 0, 0},
          Parse{".5", 0.5, 0}, Parse{"-", 0, 0}, Parse{"+3", 3, 3}}) {
        EXPECT_DOUBLE_EQ(TextToNumber(p.text), p.number) << p.text;
        EXPECT_EQ(TextToInteger(p.text), p.integer) << p.text;
    }
    EXPECT_EQ(RealToInteger(2.99), 2);
    EXPECT_EQ(RealToInteger(-2.99), -2);
    EXPECT_EQ(RealToInteger(1e300), std::numeric_limits<long long>::max());
}

// How the winners file heads a prize: "三等奖十五名", "幸运奖一百零五名".
TEST(GbkText, CountsInWords) {
    struct Count {
        int value;
        const char* words;
    };
    for (const Count& c : {Count{0, "零"},           Count{1, "一"},
                           Count{2, "两"},           Count{5, "五"},
                           Count{10, "十"},          Count{12, "十二"},
                           Count{15, "十五"},        Count{20, "二十"},
                           Count{22, "二十二"},      Count{100, "一百"},
                           Count{101, "一百零一"},   Count{110, "一百一十"},
                           Count{115, "一百一十五"}, Count{200, "二百"},
                           Count{305, "三百零五"},   Count{500, "五百"},
                           Count{1000, "一千"},      Count{1010, "一千零一十"},
                           Count{2005, "二千零五"},  Count{9999, "九千九百九十九"},
                           Count{10000, "10000"},    Count{-3, "-3"}}) {
        EXPECT_EQ(GbkToUtf8(CountInWords(c.value)), c.words) << c.value;
    }
}

TEST(GbkText, ConversionRoundTripsAndRefusesWhatGbkCannotHold) {
    EXPECT_EQ("陈一木"_gbk, "\xB3\xC2\xD2\xBB\xC4\xBE");
    EXPECT_EQ(GbkToUtf8("\xB3\xC2\xD2\xBB\xC4\xBE"), "陈一木");
    EXPECT_FALSE(Utf8ToGbkStrict("表情😀").has_value());
    EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");
    EXPECT_EQ(GbkCutLength("a陈"_gbk, 2), 1u);
    EXPECT_EQ(GbkCutLength("a陈"_gbk, 3), 3u);
}

// The box's text after an edit: only the touched lines are converted from what is shown.
TEST(Text, EditedTextKeepsUntouchedLines) {
    const std::string odd = "\x80\xFF";  // shown as "??", kept as it is
    struct Case {
        const char* what;
        std::string oldGbk;
        const char* oldShown;
        const char* newShown;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {"typing in the last line", "a\r\n" + odd + "\r\nc", "a\n??\nc", "a\n??\ncd",
         "a\r\n" + odd + "\r\ncd"},
        {"a new line in the middle", "a\r\n" + odd + "\r\nc", "a\n??\nc", "a\nb\n??\nc",
         "a\r\nb\r\n" + odd + "\r\nc"},
        {"a line taken out", "a\r\nb\r\n" + odd, "a\nb\n??", "a\n??", "a\r\n" + odd},
        {"the final line end", "a\r\n", "a\n", "a\nb", "a\r\nb"},
        {"all cleared", "a\r\nb", "a\nb", "", ""},
        {"Chinese typed", "", "", "陈", "陈"_gbk},
        {"a character GBK cannot hold", "a", "a", "a😀", std::nullopt},
        {"line ends the box does not show", "a\nb\r\nc", "a\nb\nc", "a\nb\nc!", "a\r\nb\r\nc!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditedText(c.oldGbk, c.oldShown, c.newShown), c.result) << c.what;
    }
}

}  // namespace
}  // namespace lottery
