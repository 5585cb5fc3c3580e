// Prize programmes: the presses they draw, and their form in the settings file.
#include "engine/PrizeProgramme.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Gbk.h"
#include "settings/Settings.h"
#include "support/Harness.h"
#include "support/Programmes.h"

namespace lottery {
namespace {

using testing::Programme;

// Every press of a programme, as "三等奖1-5" (UTF-8).
std::vector<std::string> Presses(const PrizeProgramme& programme) {
    std::vector<std::string> presses;
    int drawn = 0;
    while (const auto press = NextPress(programme, drawn)) {
        const ProgrammePrize& prize = programme[press->prize];
        std::string text = GbkToUtf8(PrizePlace(prize, press->first));
        if (press->count > 1) {
            text += "-" + std::to_string(press->first + press->count - 1);
        }
        presses.push_back(text);
        drawn += press->count;
    }
    EXPECT_EQ(drawn, ProgrammeWinners(programme));
    return presses;
}

TEST(PrizeProgramme, PressesFollowTheProgrammeInOrder) {
    struct Case {
        const char* what;
        PrizeProgramme programme;
        std::vector<std::string> presses;
    };
    const Case cases[] = {
        {"the classic 5/10/20",
         ClassicProgramme({5, 10, 20}),
         {"三等奖1-5", "三等奖6-10", "三等奖11-15", "三等奖16-20", "二等奖1-5", "二等奖6-10",
          "一等奖1-5", "特等奖1"}},
        {"the classic 3/5/15",
         ClassicProgramme({3, 5, 15}),
         {"三等奖1-5", "三等奖6-10", "三等奖11-15", "二等奖1-5", "一等奖1-3", "特等奖1"}},
        {"a prize that does not divide by its presses",
         Programme({{"幸运奖", 7, 3}, {"一等奖", 2, 1}}),
         {"幸运奖1-3", "幸运奖4-6", "幸运奖7", "一等奖1", "一等奖2"}},
        {"one prize of 100, 20 a press",
         Programme({{"阳光普照奖", 100, 20}}),
         {"阳光普照奖1-20", "阳光普照奖21-40", "阳光普照奖41-60", "阳光普照奖61-80",
          "阳光普照奖81-100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProgrammeFault(c.programme), "");
        EXPECT_EQ(Presses(c.programme), c.presses);
    }
}

// The section as a map of keys, looked up as the settings file would be; a value after
// "raw:" is the file's bytes as they are.
ProgrammeRead Read(const std::map<std::string, std::string>& utf8Keys) {
    return ReadProgramme([&](std::string_view key) -> std::optional<std::string> {
        const auto it = utf8Keys.find(std::string(key));
        if (it == utf8Keys.end()) {
            return std::nullopt;
        }
        return it->second.starts_with("raw:") ? it->second.substr(4) : Utf8ToGbk(it->second);
    });
}

TEST(PrizeProgramme, TheSectionIsReadOrRefusedNamingItsLine) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> keys;
        const char* error;  // a part of the message; "" when the programme is read
    };
    const Case cases[] = {
        {"sound", {{"Count", "2"}, {"Prize1", "幸运奖|50|10"}, {"Prize2", " 特等奖 | 1 | 1 "}}, ""},
        {"a count that is no number", {{"Count", "两个"}, {"Prize1", "a|1|1"}}, "Count=两个"},
        {"no prize at all", {{"Count", "0"}}, "Count=0"},
        {"a missing line", {{"Count", "2"}, {"Prize1", "a|1|1"}}, "缺少“Prize2=”"},
        {"fields missing", {{"Count", "1"}, {"Prize1", "幸运奖|50"}}, "Prize1=幸运奖|50"},
        {"a field too many", {{"Count", "1"}, {"Prize1", "a|1|1|1"}}, "名称|人数|每次抽取人数"},
        {"a count in words", {{"Count", "1"}, {"Prize1", "a|五|1"}}, "要写成数字"},
        {"too many winners", {{"Count", "1"}, {"Prize1", "a|501|1"}}, "1 到 500"},
        {"none at all", {{"Count", "1"}, {"Prize1", "a|0|1"}}, "1 到 500"},
        {"too many a press",
         {{"Count", "1"}, {"Prize1", "a|100|51"}},
         "每次抽取的人数要在 1 到 50"},
        {"no name", {{"Count", "1"}, {"Prize1", " |1|1"}}, "没有名称"},
        {"two of one name", {{"Count", "2"}, {"Prize1", "a|1|1"}, {"Prize2", "a|2|1"}}, "同名"},
        // A file saved as UTF-8: its names are no GBK, and two of them could read as one.
        {"a name not in GBK", {{"Count", "1"}, {"Prize1", "raw:一等奖|3|3"}}, "认不出的文字"},
        {"a name longer than a heading",
         {{"Count", "1"}, {"Prize1", "特别特别特别特别特别奖|1|1"}},
         "名称太长"},
        {"prizes past the count",
         {{"Count", "1"}, {"Prize1", "a|1|1"}, {"Prize2", "b|1|1"}},
         "却还有“Prize2=”"},
        {"prizes without a count", {{"Prize1", "a|1|1"}}, "缺少“Count=”"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgrammeRead read = Read(c.keys);
        const std::string error = GbkToUtf8(read.error);
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            ASSERT_TRUE(read.programme);
            EXPECT_EQ(*read.programme, Programme({{"幸运奖", 50, 10}, {"特等奖", 1, 1}}));
        } else {
            EXPECT_FALSE(read.programme);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("[Prize programme]"), std::string::npos) << error;
        }
    }
    // A "|" inside a character (東 is 0x96 0x7C) separates nothing.
    const ProgrammeRead east = Read({{"Count", "1"}, {"Prize1", "東方奖|3|1"}});
    ASSERT_TRUE(east.programme) << GbkToUtf8(east.error);
    EXPECT_EQ(*east.programme, Programme({{"東方奖", 3, 1}}));
    EXPECT_EQ(ParseProgrammeRecord(ProgrammeRecord(*east.programme)), east.programme);
    // Without the section the classic plan's keys hold: nothing to read, nothing to say.
    const ProgrammeRead none = Read({});
    EXPECT_FALSE(none.programme);
    EXPECT_EQ(none.error, "");
}

TEST(PrizeProgramme, WrittenToTheSettingsFileAndReadBack) {
    testing::Harness h;
    h.Start();
    Settings settings(h.services);
    settings.WriteTitle("Company name", "x");
    const PrizeProgramme programme =
        Programme({{"三等奖", 15, 5}, {"幸运奖", 100, 20}, {"特等奖", 1, 1}});
    settings.WriteProgramme(programme);
    const ProgrammeRead read = settings.StoredProgramme();
    ASSERT_TRUE(read.programme) << GbkToUtf8(read.error);
    EXPECT_EQ(*read.programme, programme);
    // A shorter programme written over it is read as it is.
    settings.WriteProgramme(Programme({{"一等奖", 3, 3}}));
    EXPECT_EQ(*settings.StoredProgramme().programme, Programme({{"一等奖", 3, 3}}));
    // The rest of the file stays.
    EXPECT_EQ(settings.StoredTitle("Company name"), "x");
    EXPECT_TRUE(h.services.messages.empty());
}

}  // namespace
}  // namespace lottery
