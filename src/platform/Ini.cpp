#include "platform/Ini.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // one past the last byte before the line break
    std::size_t next;   // first byte of the next line; equals end when no break follows
};

// A line ends at CR LF, LF or a lone CR (a file edited on an old Mac, or one cut just after
// the CR); CR and LF are never trail bytes, so no double-byte character hides them.
std::vector<Line> Lines(std::string_view s) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    // A UTF-8 byte-order mark written by some editors is not part of the first line.
    if (s.substr(0, 3) == "\xEF\xBB\xBF") {
        begin = 3;
    }
    while (begin < s.size()) {
        const std::size_t end = std::min(s.find_first_of("\r\n", begin), s.size());
        std::size_t next = end;
        if (end < s.size()) {
            next = end + 1;
            if (s[end] == '\r' && next < s.size() && s[next] == '\n') {
                ++next;
            }
        }
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Names compare without case for ASCII letters, exactly for double-byte characters.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size()) {
        std::size_t n = GbkCharLength(a, i);
        if (n != GbkCharLength(b, i)) {
            return false;
        }
        if (n == 1) {
            if (AsciiLower(a[i]) != AsciiLower(b[i])) {
                return false;
            }
        } else if (a.substr(i, 2) != b.substr(i, 2)) {
            return false;
        }
        i += n;
    }
    return true;
}

// The section name of a "[name]" line, or nullopt for any other line. The closing bracket
// is the first one that starts a character; when a name ends in a lone lead byte, that
// byte and the bracket read as one double-byte character, and the line's last bracket is
// the closing one.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    int close = Find(line, "]", 2);
    if (close < 0 && line.size() > 1 && line.back() == ']') {
        close = static_cast<int>(line.size());
    }
    std::string_view name = close < 0 ? line.substr(1) : line.substr(1, close - 2);
    return Trim(name);
}

struct KeyLine {
    std::string_view key;
    std::size_t valueBegin;  // offset in the line just after '='
};

std::optional<KeyLine> ParseKey(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';') {
        return std::nullopt;
    }
    int eq = Find(line, "=");
    if (eq < 0) {
        return std::nullopt;
    }
    return KeyLine{Trim(line.substr(0, eq - 1)), static_cast<std::size_t>(eq)};
}

struct Located {
    bool section = false;
    std::size_t lastEntry = 0;  // index of the section's last non-blank line
    std::optional<std::size_t> keyLine;
};

Located Locate(std::string_view content, const std::vector<Line>& lines, std::string_view section,
               std::string_view key) {
    Located at;
    section = Trim(section);
    key = Trim(key);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = content.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (auto name = SectionName(line)) {
            if (at.section) {
                break;  // the wanted section has ended
            }
            if (SameName(*name, section)) {
                at.section = true;
                at.lastEntry = i;
            }
            continue;
        }
        if (!at.section) {
            continue;
        }
        if (!Trim(line).empty()) {
            at.lastEntry = i;
        }
        if (auto entry = ParseKey(line); entry && SameName(entry->key, key)) {
            at.keyLine = i;
            break;
        }
    }
    return at;
}

// New lines take the file's first line break, CR LF when it has none.
std::string LineBreakOf(std::string_view content) {
    const std::size_t at = content.find_first_of("\r\n");
    if (at == std::string_view::npos) {
        return "\r\n";
    }
    if (content[at] == '\n') {
        return "\n";
    }
    return at + 1 < content.size() && content[at + 1] == '\n' ? "\r\n" : "\r";
}

// A value may not carry line breaks into the file: they would forge entries.
std::string OneLine(std::string_view value) {
    std::string v(value);
    for (char& c : v) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return v;
}

std::string CutToBuffer(std::string_view value) {
    return std::string(value.substr(0, GbkCutLength(value, kIniReadBuffer - 1)));
}

}  // namespace

std::optional<std::string> IniLookup(std::string_view content, std::string_view section,
                                     std::string_view key) {
    const auto lines = Lines(content);
    Located at = Locate(content, lines, section, key);
    if (!at.keyLine) {
        return std::nullopt;
    }
    const Line& l = lines[*at.keyLine];
    std::string_view line = content.substr(l.begin, l.end - l.begin);
    return std::string(Trim(line.substr(ParseKey(line)->valueBegin)));
}

std::string IniUpdate(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    const auto lines = Lines(content);
    const std::string br = LineBreakOf(content);
    // Names never carry a line break into the file either.
    const std::string entry = OneLine(Trim(key)) + "=" + OneLine(value);
    Located at = Locate(content, lines, section, key);
    std::string out;
    if (at.keyLine) {
        const Line& l = lines[*at.keyLine];
        std::string_view line = content.substr(l.begin, l.end - l.begin);
        std::size_t valueAt = l.begin + ParseKey(line)->valueBegin;
        out.append(content.substr(0, valueAt));
        out.append(OneLine(value));
        out.append(content.substr(l.end));
        return out;
    }
    if (at.section) {
        const Line& l = lines[at.lastEntry];
        out.append(content.substr(0, l.next));
        if (l.next == l.end) {  // the section's last line ends the file without a break
            out.append(br);
        }
        out.append(entry).append(br);
        out.append(content.substr(l.next));
        return out;
    }
    out.append(content);
    if (!lines.empty() && lines.back().next == lines.back().end) {
        out.append(br);  // the last line ends the file without a break
    }
    out.append("[").append(OneLine(Trim(section))).append("]").append(br);
    out.append(entry).append(br);
    return out;
}

std::optional<std::string> IniFind(std::string_view gbkFile, std::string_view section,
                                   std::string_view key) {
    FileContent file = ReadWholeFile(gbkFile);
    if (file.ok()) {
        if (auto value = IniLookup(file.bytes, section, key)) {
            return CutToBuffer(*value);
        }
    }
    return std::nullopt;
}

std::string IniRead(std::string_view gbkFile, std::string_view section, std::string_view key,
                    std::string_view fallback) {
    return IniFind(gbkFile, section, key).value_or(CutToBuffer(fallback));
}

bool IniWrite(std::string_view gbkFile, std::string_view section, std::string_view key,
              std::string_view value, int* error) {
    return IniWriteKeys(gbkFile, section, {{std::string(key), std::string(value)}}, error);
}

std::string IniWithoutSection(std::string_view content, std::string_view section) {
    section = Trim(section);
    std::string out;
    bool inside = false;
    std::size_t kept = 0;  // bytes of `content` copied to `out`
    for (const Line& l : Lines(content)) {
        const std::string_view line = content.substr(l.begin, l.end - l.begin);
        if (auto name = SectionName(line)) {
            const bool wanted = SameName(*name, section);
            if (wanted && !inside) {
                out.append(content.substr(kept, l.begin - kept));
            } else if (!wanted && inside) {
                kept = l.begin;
            }
            inside = wanted;
        }
    }
    if (!inside) {
        out.append(content.substr(kept));
    }
    return out;
}

namespace {

// The file's text for a change, or nothing with the errno in `error`: a file that cannot be
// read is never replaced.
std::optional<std::string> ContentToUpdate(std::string_view gbkFile, int* error) {
    FileContent file = ReadWholeFile(gbkFile);
    if (!file.ok() && file.status != ReadStatus::Missing) {
        if (error != nullptr) {
            *error = file.error != 0                       ? file.error
                     : file.status == ReadStatus::TooLarge ? EFBIG
                                                           : EISDIR;
        }
        return std::nullopt;
    }
    return std::move(file.bytes);
}

}  // namespace

bool IniWriteKeys(std::string_view gbkFile, std::string_view section,
                  const std::vector<std::pair<std::string, std::string>>& keys, int* error) {
    std::optional<std::string> content = ContentToUpdate(gbkFile, error);
    if (!content) {
        return false;
    }
    for (const auto& [key, value] : keys) {
        *content = IniUpdate(*content, section, key, value);
    }
    return WriteWholeFile(gbkFile, *content, error);
}

bool IniReplaceSection(std::string_view gbkFile, std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keys, int* error) {
    std::optional<std::string> content = ContentToUpdate(gbkFile, error);
    if (!content) {
        return false;
    }
    std::string replaced = IniWithoutSection(*content, section);
    for (const auto& [key, value] : keys) {
        replaced = IniUpdate(replaced, section, key, value);
    }
    // Removing a section that is not there makes no file.
    if (replaced == *content) {
        return true;
    }
    return WriteWholeFile(gbkFile, replaced, error);
}

}  // namespace lottery
