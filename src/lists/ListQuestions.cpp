/*
 * Builds the operator's check messages for a participant list and turns the answers into choices.
 * RosterSummary gives the count with the first and last line, and ShowRosterSummary shows it in a
 * box. AskAboutList runs CheckRoster, words the findings with DescribeProblems and offers to
 * number the list anew; only before a draw does it add a third, cancelling button. AskAboutRepeats
 * uses RepeatedLines to offer dropping exact repeats, and makes deleting the default only when
 * every repeat carries a staff number.
 */
#include "lists/ListQuestions.h"

#include <algorithm>

#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

std::string RosterSummary(const std::vector<std::string>& lines, std::string_view word) {
    const std::string w(word);
    // Both end lines go through ShownLine, so a spreadsheet line's TABs read as gaps in the box.
    return Utf8ToGbk(w + "人数一共为:") + NumberToText(static_cast<long long>(lines.size())) +
           Utf8ToGbk("---开始" + w + "人为:") + ShownLine(lines.front()) +
           Utf8ToGbk("---结束" + w + "人为:") + ShownLine(lines.back());
}

void ShowRosterSummary(Services& services, const std::vector<std::string>& lines,
                       std::string_view word) {
    services.MessageBox(RosterSummary(lines, word), kIconNone, "请核对信息"_gbk);
}

ListChoice AskAboutList(Services& services, const std::vector<std::string>& lines, bool beforeDraw,
                        const std::vector<int>& rows) {
    const RosterProblems problems = CheckRoster(lines);
    if (!problems.Any()) {
        return ListChoice::Keep;
    }
    // Plain means no non-blank line carries a number, so the count leaves blanks out: 10 lines
    // with 2 blank read "共8人".
    std::string text =
        problems.Plain()
            ? "名单没有编号（共"_gbk +
                  NumberToText(static_cast<long long>(lines.size() - problems.blank.size())) +
                  "人），是否自动编号？\r\n"_gbk
            : "名单有以下问题：\r\n"_gbk;
    text += DescribeProblems(problems, lines, rows);
    const std::string title = "请核对名单"_gbk;
    // Any() is true here, so a list that is not Mendable has repeated names and nothing else.
    if (!problems.Mendable()) {
        // Only repeated names: two people may share one; numbering would not change that.
        if (!beforeDraw) {
            services.MessageBox(text + "\r\n同名的人请确认不是重复录入。"_gbk, kIconInformation,
                                title);
        }
        return ListChoice::Keep;
    }
    text += "\r\n自动编号会删去空行，把每一行按顺序写成“1张三1”的格式，姓名不变。"_gbk;
    if (!beforeDraw) {
        // Only the first button renumbers; any other answer keeps the list.
        return services.Ask(text, {"自动编号"_gbk, "保持原样"_gbk}, 0, title) == 0
                   ? ListChoice::Renumber
                   : ListChoice::Keep;
    }
    // Index 2 and any other value Ask returns fall to the default, so anything but the first two
    // buttons cancels the draw.
    switch (services.Ask(text, {"自动编号后开始"_gbk, "按原样开始"_gbk, "取消"_gbk}, 0, title)) {
        case 0:
            return ListChoice::Renumber;
        case 1:
            return ListChoice::Keep;
        default:
            return ListChoice::Cancel;
    }
}

bool AskAboutRepeats(Services& services, const std::vector<std::string>& lines,
                     const std::vector<int>& rows) {
    const auto repeats = RepeatedLines(lines);
    if (repeats.empty()) {
        return false;
    }
    constexpr std::size_t kNamed = 5;
    constexpr std::size_t kNameBytes = 24;
    std::string which;
    // At most kNamed repeats are named; the full count still goes into the message below.
    for (std::size_t i = 0; i < repeats.size() && i < kNamed; ++i) {
        const auto [line, earlier] = repeats[i];
        // Repeat pairs are 1-based, hence line - 1; NameOnLine strips the "k…k" numbering using
        // the line's own number.
        const std::string name = NameOnLine(lines[static_cast<std::size_t>(line - 1)], line);
        // The name is cut with GbkCutLength to at most kNameBytes, so a long line cannot swamp the
        // box.
        which += (i > 0 ? "、"_gbk : std::string()) + LineText(line, rows) + "与"_gbk +
                 LineText(earlier, rows) + "“"_gbk +
                 name.substr(0, GbkCutLength(name, kNameBytes)) + "”"_gbk;
    }
    if (repeats.size() > kNamed) {
        which += " 等"_gbk;
    }
    std::string text = "名单中有 "_gbk + NumberToText(static_cast<long long>(repeats.size())) +
                       " 行完全重复（"_gbk + which +
                       "），是否删去重复的行？\r\n姓名和工号都相同，或除编号外整行相同，才算重复；"
                       "工号不同的同名人不会删去。"_gbk;
    // A repeat with the same staff number is one person typed twice; a line with a name
    // alone may be two people of one name, so there keeping them is what Enter does.
    const bool sure = std::all_of(repeats.begin(), repeats.end(), [&lines](const auto& r) {
        return !FieldValue(FieldsOnLine(lines[static_cast<std::size_t>(r.first - 1)]), "工号"_gbk)
                    .empty();
    });
    if (!sure) {
        text += "\r\n没有工号的行也可能是两位同名的人，请核对后再删。"_gbk;
    }
    // The default button is index 0 (delete) only when every repeat has a staff number, else index
    // 1 (keep).
    return services.Ask(text, {"删去重复行"_gbk, "保持原样"_gbk}, sure ? 0 : 1, "请核对名单"_gbk) ==
           0;
}

}  // namespace lottery
