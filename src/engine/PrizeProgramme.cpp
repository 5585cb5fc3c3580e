/*
 * Moves a prize programme between its text forms and the draw: the settings file's Count and
 * PrizeN keys, the single bar-joined journal record, and the classic plan's "first/second/third"
 * text. Every programme read back passes through ProgrammeFault, which returns the first problem
 * as a GBK message, so callers only test for an empty string. NextPress then walks a checked
 * programme by the running number of winners drawn, and PrizePlace and ProgrammeSlot name the
 * places it fills: GBK for captions, UTF-8 for slot keys.
 */
#include "engine/PrizeProgramme.h"

#include <algorithm>

#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// A whole number of at most four digits, nothing around it.
std::optional<int> SmallNumber(std::string_view text) {
    // Only 1 to 4 ASCII digits pass, so signs, spaces and values above 9999 are refused before
    // conversion; "0" passes and is left to the callers' range checks.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    return static_cast<int>(TextToInteger(text));
}

}  // namespace

PrizeProgramme ClassicProgramme(const PrizePlan& plan) {
    // The first prize draws at most five per press, so a plan of 3 first prizes is drawn in one
    // press of 3.
    return {{"三等奖"_gbk, plan.third, 5},
            {"二等奖"_gbk, plan.second, 5},
            {"一等奖"_gbk, plan.first, std::min(plan.first, 5)},
            {"特等奖"_gbk, 1, 1}};
}

std::string ProgrammeFault(const PrizeProgramme& programme, bool drawnAlready) {
    if (programme.empty()) {
        return "奖项列表是空的，至少要有一个奖项。"_gbk;
    }
    if (programme.size() > static_cast<std::size_t>(kMaxPrizes)) {
        return "奖项最多 "_gbk + NumberToText(kMaxPrizes) + " 个。"_gbk;
    }
    // Checks go prize by prize and return at the first problem, so each message names a single
    // prize by its position counted from 1.
    for (std::size_t i = 0; i < programme.size(); ++i) {
        const ProgrammePrize& p = programme[i];
        const std::string which = "第 "_gbk + NumberToText(static_cast<int>(i) + 1) + " 个奖项"_gbk;
        if (Trimmed(p.name).empty()) {
            return which + "没有名称。"_gbk;
        }
        if (!drawnAlready && !IsWholeGbk(p.name)) {
            // Two such names could read as one: each winner is filed under its prize's name.
            return which + "的名称里有认不出的文字（设置文件要用 GBK 编码保存）。"_gbk;
        }
        // GBK trail bytes include 0x7C, the byte of '|', so the bar is searched character by
        // character; line breaks can be searched bytewise because no trail byte is below 0x40.
        if (FindGbkChar(p.name, '|') != std::string::npos ||
            p.name.find_first_of("\r\n") != std::string::npos) {
            return which + "的名称里不能有“|”或换行。"_gbk;
        }
        // This is a byte count: 20 bytes hold ten double-byte GBK characters or twenty ASCII
        // letters.
        if (!drawnAlready && p.name.size() > kMaxPrizeNameBytes) {
            return which + "“"_gbk + p.name + "”的名称太长：最多 10 个中文字符或 20 个字母。"_gbk;
        }
        if (p.count < 1 || p.count > kMaxPrizeCount) {
            return which + "“"_gbk + p.name + "”的人数要在 1 到 "_gbk +
                   NumberToText(kMaxPrizeCount) + " 之间。"_gbk;
        }
        if (p.perPress < 1 || p.perPress > kMaxPerPress) {
            return which + "“"_gbk + p.name + "”每次抽取的人数要在 1 到 "_gbk +
                   NumberToText(kMaxPerPress) + " 之间。"_gbk;
        }
        // Names are compared trimmed, so " 一等奖" and "一等奖" count as the same prize.
        for (std::size_t j = 0; j < i; ++j) {
            if (Trimmed(programme[j].name) == Trimmed(p.name)) {
                return which + "和第 "_gbk + NumberToText(static_cast<int>(j) + 1) +
                       " 个奖项同名（“"_gbk + p.name + "”）。"_gbk;
            }
        }
    }
    return {};
}

ProgrammeRead ReadProgramme(
    const std::function<std::optional<std::string>(std::string_view key)>& lookup) {
    ProgrammeRead read;
    const std::optional<std::string> countText = lookup("Count");
    const std::string section = "设置文件 [Prize programme] 中"_gbk;
    if (!countText) {
        // No programme stored: the classic plan keys hold. Prize lines alone are not dropped
        // unsaid.
        if (lookup("Prize1")) {
            read.error = section + "有“Prize1=”等奖项，却缺少“Count=”一行（奖项的个数）。"_gbk;
        }
        return read;
    }
    // The value is trimmed before it is parsed, but the message quotes the line as written.
    const std::optional<int> count = SmallNumber(Trimmed(*countText));
    if (!count || *count < 1 || *count > kMaxPrizes) {
        read.error = section + "“Count="_gbk + *countText + "”一行有误：奖项数要在 1 到 "_gbk +
                     NumberToText(kMaxPrizes) + " 之间。"_gbk;
        return read;
    }
    // Looking for the key just past Count catches a Count set too low whenever the PrizeN lines
    // run on without a gap.
    if (const std::string next = "Prize" + std::to_string(*count + 1); lookup(next)) {
        read.error = section + "“Count="_gbk + *countText + "”，却还有“"_gbk + next +
                     "=”一行：请把 Count 改成奖项的个数。"_gbk;
        return read;
    }
    PrizeProgramme programme;
    for (int i = 1; i <= *count; ++i) {
        const std::string key = "Prize" + std::to_string(i);
        const std::optional<std::string> line = lookup(key);
        if (!line) {
            read.error = section + "缺少“"_gbk + key + "=”一行（Count 是 "_gbk +
                         NumberToText(*count) + "）。"_gbk;
            return read;
        }
        const std::string bad = section + "“"_gbk + key + "="_gbk + *line + "”一行有误："_gbk;
        // The line must hold exactly two bars: `b` stays npos when there is no first bar, and a
        // third bar is an error. "幸运奖| 20 | 5" splits into 幸运奖, 20 and 5 after trimming.
        const std::size_t a = FindGbkChar(*line, '|');
        const std::size_t b = a == std::string::npos ? a : FindGbkChar(*line, '|', a + 1);
        if (b == std::string::npos || FindGbkChar(*line, '|', b + 1) != std::string::npos) {
            read.error = bad + "应写成“名称|人数|每次抽取人数”。"_gbk;
            return read;
        }
        ProgrammePrize prize;
        prize.name = Trimmed(std::string_view(*line).substr(0, a));
        const auto prizeCount =
            SmallNumber(Trimmed(std::string_view(*line).substr(a + 1, b - a - 1)));
        const auto perPress = SmallNumber(Trimmed(std::string_view(*line).substr(b + 1)));
        if (!prizeCount || !perPress) {
            read.error = bad + "人数和每次抽取人数要写成数字。"_gbk;
            return read;
        }
        prize.count = *prizeCount;
        prize.perPress = *perPress;
        programme.push_back(std::move(prize));
        // Each prize is checked together with those before it, so a duplicate name or a count out
        // of range is reported on the first line that causes it.
        if (std::string fault = ProgrammeFault(programme); !fault.empty()) {
            read.error = bad + fault;
            return read;
        }
    }
    read.programme = std::move(programme);
    return read;
}

std::vector<std::pair<std::string, std::string>> ProgrammeKeys(const PrizeProgramme& programme) {
    std::vector<std::pair<std::string, std::string>> keys;
    // This is the inverse of ReadProgramme: Count first, then Prize1 onward in programme order,
    // each value written as "name|count|per press".
    keys.emplace_back("Count", NumberToText(static_cast<int>(programme.size())));
    for (std::size_t i = 0; i < programme.size(); ++i) {
        const ProgrammePrize& p = programme[i];
        keys.emplace_back("Prize" + std::to_string(i + 1),
                          p.name + "|" + NumberToText(p.count) + "|" + NumberToText(p.perPress));
    }
    return keys;
}

std::string ProgrammeRecord(const PrizeProgramme& programme) {
    std::string text;
    for (const ProgrammePrize& p : programme) {
        // A flat run of triples with only bars between them: {幸运奖 20/5, 一等奖 3/3} gives
        // "幸运奖|20|5|一等奖|3|3", and an empty programme gives an empty string.
        text += (text.empty() ? "" : "|") + p.name + "|" + NumberToText(p.count) + "|" +
                NumberToText(p.perPress);
    }
    return text;
}

std::optional<PrizeProgramme> ParseProgrammeRecord(std::string_view text) {
    const std::vector<std::string> fields = SplitGbk(text, '|');
    // The fields must come in threes; empty text is refused whether the split yields no field or a
    // single empty one.
    if (fields.empty() || fields.size() % 3 != 0) {
        return std::nullopt;
    }
    PrizeProgramme programme;
    for (std::size_t i = 0; i < fields.size(); i += 3) {
        const auto count = SmallNumber(fields[i + 1]);
        const auto perPress = SmallNumber(fields[i + 2]);
        if (!count || !perPress) {
            return std::nullopt;
        }
        programme.push_back({fields[i], *count, *perPress});
    }
    // Checked as drawnAlready, so names stored before the GBK and length rules still read back.
    if (!ProgrammeFault(programme, true).empty()) {
        return std::nullopt;
    }
    return programme;
}

std::optional<PrizePlan> ParsePlanText(std::string_view text) {
    // There is no trimming: "5/10/20" gives first 5, second 10 and third 20, while "5 /10/20" or a
    // fourth field gives none. Zeros are accepted.
    const std::vector<std::string> fields = Split(text, "/");
    if (fields.size() != 3) {
        return std::nullopt;
    }
    const auto first = SmallNumber(fields[0]);
    const auto second = SmallNumber(fields[1]);
    const auto third = SmallNumber(fields[2]);
    if (!first || !second || !third) {
        return std::nullopt;
    }
    return PrizePlan{*first, *second, *third};
}

int ProgrammeWinners(const PrizeProgramme& programme) {
    int winners = 0;
    for (const ProgrammePrize& p : programme) {
        winners += p.count;
    }
    return winners;
}

// `before` counts the winners of all earlier prizes, and the first prize whose range still holds
// `drawn` is the one pressed. With 幸运奖 20/5 then 一等奖 3/3 and drawn 22: before becomes 20 and done
// is 2, so the press is prize 1, place 3, count min(3, 1) = 1.
std::optional<ProgrammePress> NextPress(const PrizeProgramme& programme, int drawn) {
    int before = 0;
    for (std::size_t i = 0; i < programme.size(); ++i) {
        const ProgrammePrize& p = programme[i];
        if (drawn < before + p.count) {
            // The max keeps a negative `drawn` at the start of the first prize.
            const int done = std::max(0, drawn - before);
            return ProgrammePress{i, done + 1, std::min(p.perPress, p.count - done)};
        }
        before += p.count;
    }
    // Reached once `drawn` reaches ProgrammeWinners, and at once for an empty programme.
    return std::nullopt;
}

std::string PrizePlace(const ProgrammePrize& prize, int place) {
    return prize.name + NumberToText(place);
}

std::string ProgrammeSlot(const ProgrammePrize& prize, int place) {
    // The name is converted to UTF-8 to match the session's and journal's slot keys; the bar
    // cannot clash with a name, since ProgrammeFault refuses names that hold one.
    return GbkToUtf8(prize.name) + "|" + std::to_string(place);
}

std::vector<std::string> ProgrammeSlots(const ProgrammePrize& prize, int first, int count) {
    std::vector<std::string> slots;
    for (int k = 0; k < count; ++k) {
        slots.push_back(ProgrammeSlot(prize, first + k));
    }
    return slots;
}

}  // namespace lottery
