/*
 * Reads the "k name k" lines of a participant list, where TAB-separated "header：value" columns may
 * follow the name part. Parse finds a line's number; CheckRoster walks every line once, gathering
 * blank, unnumbered, misnumbered and same-name lines. DescribeProblems turns those into GBK text
 * that names at most kShown lines of each kind, and Renumber writes the mended list. RepeatedLines
 * keys each line by its name plus either its staff number or its column text, and WithoutRepeats
 * drops the later copies. PersonFinder indexes a list by name and staff number and keeps a
 * reference to those lines, so they must outlive it.
 */
#include "lists/RosterLines.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

constexpr std::size_t kShown = 5;        // lines named per kind of problem
constexpr std::size_t kShownBytes = 24;  // of a line's text in the message

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct LineView {
    int number;
    std::string_view name;
};

// A line written as a number k (decimal, no leading zero), the name and k again. Where a
// name begins with digits, the longest number that also closes the line is taken.
std::optional<LineView> Parse(std::string_view line) {
    // At most 9 digits are taken, so the number always fits in an int.
    std::size_t digits = 0;
    while (digits < line.size() && digits < 9 && IsDigit(line[digits])) {
        ++digits;
    }
    // A leading zero means no number: "01张三01" counts as unnumbered.
    if (digits == 0 || line[0] == '0') {
        return std::nullopt;
    }
    // A line of digits only is a number of the person's own (a staff number), not "k name
    // k": numbering it anew must keep it whole.
    if (line.find_first_not_of("0123456789") == std::string_view::npos && line.size() > 2) {
        // The size check lets a two-character line through: "22" parses as number 2 with an empty
        // name.
        return std::nullopt;
    }
    // The longest prefix is tried first: "10张三10" gives 10 and "张三", not 1 and "0张三1".
    for (std::size_t n = digits; n > 0; --n) {
        const std::string_view number = line.substr(0, n);
        // Requiring 2 * n bytes keeps the leading and closing number from overlapping.
        if (line.size() >= 2 * n && line.ends_with(number)) {
            return LineView{static_cast<int>(TextToInteger(number)),
                            line.substr(n, line.size() - 2 * n)};
        }
    }
    return std::nullopt;
}

// The person a line stands for, to find a name given twice.
std::string_view PersonOf(std::string_view line, const std::optional<LineView>& parsed) {
    return TrimmedView(parsed ? parsed->name : NamePart(line));
}

std::string_view PersonOf(std::string_view line) {
    // Only the name part is parsed, so digits in the columns after the TAB never count as
    // numbering.
    return PersonOf(line, Parse(NamePart(line)));
}

// The TAB and the columns after the name part, or nothing.
std::string_view FieldsPart(std::string_view line) {
    return line.substr(NamePart(line).size());
}

// Who a line is, for finding a line given twice: the name with the staff number where the
// line has one, else the name with all its columns.
std::string RepeatKey(std::string_view line) {
    const std::string_view name = PersonOf(line);
    const std::string staff = FieldValue(FieldsOnLine(line), "工号"_gbk);
    // The "T"/"N" prefix keeps a key built from a staff number apart from one built from column
    // text, and the '\0' separator keeps name "AB" with rest "C" apart from name "A" with rest
    // "BC".
    std::string key(staff.empty() ? "T" : "N");
    key += name;
    key += '\0';
    key += staff.empty() ? TrimmedView(FieldsPart(line)) : std::string_view(staff);
    return key;
}

std::string Quoted(std::string_view line) {
    const std::string whole = ShownLine(line);
    // The "…" is added only when the cut actually dropped bytes.
    std::string shown = whole.substr(0, GbkCutLength(whole, kShownBytes));
    if (shown.size() < whole.size()) {
        shown += "…"_gbk;
    }
    return "“"_gbk + shown + "”"_gbk;
}

// "第 3、7、9 行 等" style lists: up to kShown items, each made by `item`.
template <typename T, typename Item>
std::string Listed(const std::vector<T>& items, Item item) {
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) {
        if (i > 0) {
            out += "、"_gbk;
        }
        out += item(items[i]);
    }
    if (items.size() > kShown) {
        out += " 等"_gbk;
    }
    return out;
}

}  // namespace

std::string LineText(int line, const std::vector<int>& rows) {
    if (line >= 1 && static_cast<std::size_t>(line) <= rows.size()) {
        return "表格第"_gbk + NumberToText(rows[static_cast<std::size_t>(line - 1)]) + "行"_gbk;
    }
    return "第"_gbk + NumberToText(line) + "行"_gbk;
}

std::string_view NamePart(std::string_view line) {
    // TAB is below every byte of a double-byte character: the first one is a real one.
    return line.substr(0, line.find('\t'));
}

std::string ShownLine(std::string_view line) {
    // Like the name part, a TAB is never inside a double-byte character.
    return ReplaceAll(line, "\t", "  ");
}

PersonFields FieldsOnLine(std::string_view line) {
    PersonFields fields;
    std::string_view rest = FieldsPart(line);
    static const std::string kColon = "："_gbk;
    while (!rest.empty()) {
        // rest always starts at a TAB here: FieldsPart begins at the first TAB, and each later cut
        // keeps the next one.
        rest.remove_prefix(1);  // the TAB
        const std::size_t tab = rest.find('\t');
        const std::string_view column = TrimmedView(rest.substr(0, tab));
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab);
        if (column.empty()) {
            continue;
        }
        // A column without a full-width colon is kept as a value with an empty header; Find's
        // position counts from 1, hence colon - 1 below.
        const int colon = Find(column, kColon);
        if (colon < 1) {
            fields.emplace_back(std::string(), std::string(column));
            continue;
        }
        const auto at = static_cast<std::size_t>(colon - 1);
        fields.emplace_back(Trimmed(column.substr(0, at)),
                            Trimmed(column.substr(at + kColon.size())));
    }
    return fields;
}

std::string FieldValue(const PersonFields& fields, std::string_view word) {
    for (const auto& [header, value] : fields) {
        // The match is by containment, so a header "员工工号" answers "工号"; the first such column
        // wins.
        if (Find(header, word) > 0) {
            return value;
        }
    }
    return std::string();
}

std::string NameOnLine(std::string_view whole, int ticket) {
    const std::string_view line = NamePart(whole);
    const std::string k = NumberToText(ticket);
    // Unlike Parse, this strips only the ticket's own number: "1张三1" read as ticket 2 keeps its
    // whole name part.
    if (line.size() >= 2 * k.size() && line.substr(0, k.size()) == k && line.ends_with(k)) {
        return std::string(line.substr(k.size(), line.size() - 2 * k.size()));
    }
    return std::string(line);
}

std::vector<std::string> RosterNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    names.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        names.push_back(NameOnLine(lines[i], static_cast<int>(i) + 1));
    }
    return names;
}

PersonFinder::PersonFinder(const std::vector<std::string>& lines) : lines_(lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int ticket = static_cast<int>(i) + 1;
        // Names are trimmed and tickets are pushed in order, so each name's list is ascending and
        // namesakes share one entry.
        byName_[Trimmed(NameOnLine(lines[i], ticket))].push_back(ticket);
        if (std::string staff = FieldValue(FieldsOnLine(lines[i]), "工号"_gbk); !staff.empty()) {
            byStaff_[std::move(staff)].push_back(ticket);
        }
    }
}

std::vector<int> PersonFinder::Find(std::string_view line, int ticket) const {
    const PersonFields fields = FieldsOnLine(line);
    // A staff number that the index does not hold falls through to the name search below.
    if (const std::string staff = FieldValue(fields, "工号"_gbk); !staff.empty()) {
        if (const auto at = byStaff_.find(staff); at != byStaff_.end()) {
            return at->second;
        }
    }
    std::vector<int> found;
    for (int candidate : FindName(Trimmed(NameOnLine(line, ticket)))) {
        const PersonFields theirs = FieldsOnLine(lines_[static_cast<std::size_t>(candidate - 1)]);
        // A candidate agrees when each headed column of the sought line is either missing on the
        // candidate or equal there; for example, 部门：销售部 against 部门：财务部 rejects it, and columns
        // without a header are ignored.
        const bool agree = std::all_of(fields.begin(), fields.end(), [&theirs](const auto& f) {
            return f.first.empty() ||
                   std::all_of(theirs.begin(), theirs.end(), [&f](const auto& t) {
                       return t.first != f.first || t.second == f.second;
                   });
        });
        if (agree) {
            found.push_back(candidate);
        }
    }
    return found;
}

std::vector<int> PersonFinder::FindName(std::string_view name) const {
    const auto at = byName_.find(std::string(name));
    return at == byName_.end() ? std::vector<int>() : at->second;
}

bool IsBlankLine(std::string_view line) {
    return TrimmedView(line).empty();
}

RosterProblems CheckRoster(const std::vector<std::string>& lines) {
    RosterProblems p;
    p.lines = static_cast<int>(lines.size());
    // The keys are views into lines, so the map is only valid while lines is alive.
    std::unordered_map<std::string_view, int> seen;  // views into `lines`
    seen.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const std::string_view line = lines[i];
        if (IsBlankLine(line)) {
            p.blank.push_back(lineNo);
            continue;
        }
        const auto parsed = Parse(NamePart(line));
        if (!parsed) {
            p.unnumbered.push_back(lineNo);
        } else {
            ++p.numbered;
            if (parsed->number != lineNo) {
                p.misnumbered.emplace_back(lineNo, parsed->number);
            }
        }
        const std::string_view person = PersonOf(line, parsed);
        // A line without a name, such as "22", is never reported as a duplicate.
        if (person.empty()) {
            continue;
        }
        // emplace keeps the first line of each name, so every later duplicate is paired with that
        // earliest one.
        const auto [it, fresh] = seen.emplace(person, lineNo);
        if (!fresh) {
            p.duplicates.emplace_back(lineNo, it->second);
        }
    }
    return p;
}

std::string DescribeProblems(const RosterProblems& p, const std::vector<std::string>& lines,
                             const std::vector<int>& rows) {
    auto text = [&](int line) -> const std::string& {
        return lines[static_cast<std::size_t>(line - 1)];
    };
    const auto LineNumber = [&rows](int line) { return LineText(line, rows); };
    std::string out;
    if (!p.blank.empty()) {
        out += "·空行 "_gbk + NumberToText(static_cast<long long>(p.blank.size())) + " 处："_gbk +
               Listed(p.blank, LineNumber) + "\r\n";
    }
    // For a Plain list the heading already asks to number every line, so the unnumbered ones are
    // not listed again.
    if (!p.unnumbered.empty() && !p.Plain()) {
        out += "·不是“编号+姓名+编号”格式的 "_gbk +
               NumberToText(static_cast<long long>(p.unnumbered.size())) + " 行："_gbk +
               Listed(p.unnumbered, [&](int l) { return LineNumber(l) + Quoted(text(l)); }) +
               "\r\n";
    }
    if (!p.misnumbered.empty()) {
        out += "·编号与行号不符（有跳号或顺序不对）的 "_gbk +
               NumberToText(static_cast<long long>(p.misnumbered.size())) + " 行："_gbk +
               Listed(p.misnumbered,
                      [&](const std::pair<int, int>& m) {
                          return LineNumber(m.first) + "编号为"_gbk + NumberToText(m.second);
                      }) +
               "\r\n";
    }
    if (!p.duplicates.empty()) {
        out += "·同名 "_gbk + NumberToText(static_cast<long long>(p.duplicates.size())) +
               " 处："_gbk +
               Listed(p.duplicates,
                      [&](const std::pair<int, int>& d) {
                          return LineNumber(d.first) + "与"_gbk + LineNumber(d.second) +
                                 Quoted(PersonOf(text(d.first)));
                      }) +
               "\r\n";
    }
    return out;
}

std::string Renumber(const std::vector<std::string>& lines) {
    std::string out;
    int k = 0;
    for (const std::string& line : lines) {
        if (IsBlankLine(line)) {
            continue;
        }
        const std::string number = NumberToText(++k);
        // CRLF goes only between lines, so the text has no trailing line break.
        if (k > 1) {
            out += "\r\n";
        }
        out += number;
        // Example: "  张三 \t工号：1" as the second non-blank line becomes "2张三2\t工号：1", the name
        // trimmed and the columns kept with their TAB.
        out += PersonOf(line);
        out += number;
        out += FieldsPart(line);
    }
    return out;
}

std::vector<std::pair<int, int>> RepeatedLines(const std::vector<std::string>& lines) {
    std::vector<std::pair<int, int>> repeats;
    std::unordered_map<std::string, int> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blank and nameless lines are never keys, so they are neither repeats nor originals.
        if (IsBlankLine(lines[i]) || PersonOf(lines[i]).empty()) {
            continue;
        }
        const int lineNo = static_cast<int>(i) + 1;
        const auto [it, fresh] = seen.emplace(RepeatKey(lines[i]), lineNo);
        if (!fresh) {
            repeats.emplace_back(lineNo, it->second);
        }
    }
    return repeats;
}

std::vector<std::string> WithoutRepeats(const std::vector<std::string>& lines) {
    std::unordered_set<int> repeated;
    for (const auto& [line, earlier] : RepeatedLines(lines)) {
        repeated.insert(line);
    }
    std::vector<std::string> kept;
    // Every repeated line number comes from lines, so the subtraction cannot underflow.
    kept.reserve(lines.size() - repeated.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only later copies are listed as repeats, so the first line of each group is always kept.
        if (!repeated.contains(static_cast<int>(i) + 1)) {
            kept.push_back(lines[i]);
        }
    }
    return kept;
}

}  // namespace lottery
