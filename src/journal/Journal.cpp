#include "journal/Journal.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cstdio>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

const char* const kFileName = "抽奖记录.txt";

struct KindWord {
    RecordKind kind;
    const char* word;  // UTF-8
};
const KindWord kKinds[] = {
    {RecordKind::Build, "开始"}, {RecordKind::Pick, "抽中"}, {RecordKind::Redraw, "补抽"},
    {RecordKind::Reset, "重置"}, {RecordKind::End, "结束"},  {RecordKind::Abandon, "放弃"},
};

// "%", tab, CR, LF and the other control bytes as %XX. None of them can be the second byte
// of a double-byte character, so no character is split.
std::string Escape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == '%' || b == 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;  // Escape writes capitals only
}

std::optional<std::string> Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out.push_back(field[i]);
            continue;
        }
        if (i + 2 >= field.size()) {
            return std::nullopt;
        }
        const int hi = HexDigit(field[i + 1]);
        const int lo = HexDigit(field[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

std::string Labelled(const char* label, std::string_view value) {
    return Utf8ToGbk(label) + "=" + std::string(value);
}

// The value after a field's label ("票号=17" gives "17").
std::string ValueOf(const std::string& field) {
    const std::size_t eq = field.find('=');
    return eq == std::string::npos ? std::string() : field.substr(eq + 1);
}

int IntOf(const std::string& text) {
    return static_cast<int>(TextToInteger(text));
}

std::string Check(std::string_view body) {
    return Sha256Hex(body).substr(0, 8);
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::string hex;
    for (std::uint8_t b : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

std::string FormatRecord(const JournalRecord& r) {
    std::vector<std::string> fields = {r.time, Utf8ToGbk("第" + std::to_string(r.draw) + "次")};
    for (const KindWord& k : kKinds) {
        if (k.kind == r.kind) {
            fields.push_back(Utf8ToGbk(k.word));
        }
    }
    switch (r.kind) {
        case RecordKind::Build:
            fields.push_back(Labelled("人数", NumberToText(r.count)));
            fields.push_back(Labelled("奖项", r.plan));
            fields.push_back(Labelled("显示", r.mode));
            fields.push_back(Labelled("SHA256", r.sha256));
            break;
        case RecordKind::Pick:
            fields.push_back(Labelled("轮", NumberToText(r.stage)));
            fields.push_back(Labelled("奖位", Utf8ToGbk(r.slot)));
            fields.push_back(Labelled("票号", NumberToText(r.ticket)));
            fields.push_back(Labelled("显示为", r.shown));
            break;
        case RecordKind::Redraw:
            fields.push_back(Labelled("轮", NumberToText(r.stage)));
            fields.push_back(Labelled("奖位", Utf8ToGbk(r.slot)));
            fields.push_back(Labelled("原票号", NumberToText(r.oldTicket)));
            fields.push_back(Labelled("原显示为", r.oldShown));
            fields.push_back(Labelled("票号", NumberToText(r.ticket)));
            fields.push_back(Labelled("显示为", r.shown));
            break;
        case RecordKind::Reset:
            for (const auto& [slot, shown] : r.board) {
                fields.push_back(Utf8ToGbk(slot) + "=" + shown);
            }
            break;
        case RecordKind::End:
        case RecordKind::Abandon:
            break;
    }
    std::string body;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        body += (i > 0 ? "\t" : "") + Escape(fields[i]);
    }
    return body + "\t#" + Check(body) + "\r\n";
}

std::optional<JournalRecord> ParseRecord(std::string_view line) {
    const std::size_t mark = line.rfind("\t#");
    if (mark == std::string_view::npos || line.substr(mark + 2) != Check(line.substr(0, mark))) {
        return std::nullopt;
    }
    std::vector<std::string> fields;
    std::size_t begin = 0;
    const std::string_view body = line.substr(0, mark);
    for (;;) {
        const std::size_t tab = body.find('\t', begin);
        auto field =
            Unescape(body.substr(begin, tab == std::string_view::npos ? body.npos : tab - begin));
        if (!field) {
            return std::nullopt;
        }
        fields.push_back(std::move(*field));
        if (tab == std::string_view::npos) {
            break;
        }
        begin = tab + 1;
    }
    if (fields.size() < 3) {
        return std::nullopt;
    }
    JournalRecord r;
    r.time = fields[0];
    // "第12次": the digits between the two characters.
    const std::string& draw = fields[1];
    const std::size_t digits = draw.find_first_of("0123456789");
    if (digits == std::string::npos) {
        return std::nullopt;
    }
    r.draw = IntOf(draw.substr(digits));
    const KindWord* kind = nullptr;
    for (const KindWord& k : kKinds) {
        if (fields[2] == Utf8ToGbk(k.word)) {
            kind = &k;
        }
    }
    if (kind == nullptr) {
        return std::nullopt;
    }
    r.kind = kind->kind;
    // The number of fields each kind has; a reset has one a cleared slot.
    const std::size_t expected = r.kind == RecordKind::Redraw                                ? 9
                                 : r.kind == RecordKind::Build || r.kind == RecordKind::Pick ? 7
                                 : r.kind == RecordKind::Reset ? fields.size()
                                                               : 3;
    if (fields.size() != expected) {
        return std::nullopt;
    }
    switch (r.kind) {
        case RecordKind::Build:
            r.count = IntOf(ValueOf(fields[3]));
            r.plan = ValueOf(fields[4]);
            r.mode = ValueOf(fields[5]);
            r.sha256 = ValueOf(fields[6]);
            break;
        case RecordKind::Pick:
            r.stage = IntOf(ValueOf(fields[3]));
            r.slot = GbkToUtf8(ValueOf(fields[4]));
            r.ticket = IntOf(ValueOf(fields[5]));
            r.shown = ValueOf(fields[6]);
            break;
        case RecordKind::Redraw:
            r.stage = IntOf(ValueOf(fields[3]));
            r.slot = GbkToUtf8(ValueOf(fields[4]));
            r.oldTicket = IntOf(ValueOf(fields[5]));
            r.oldShown = ValueOf(fields[6]);
            r.ticket = IntOf(ValueOf(fields[7]));
            r.shown = ValueOf(fields[8]);
            break;
        case RecordKind::Reset:
            for (std::size_t i = 3; i < fields.size(); ++i) {
                const std::size_t eq = fields[i].find('=');
                if (eq == std::string::npos) {
                    return std::nullopt;
                }
                r.board.emplace_back(GbkToUtf8(fields[i].substr(0, eq)), fields[i].substr(eq + 1));
            }
            break;
        case RecordKind::End:
        case RecordKind::Abandon:
            break;
    }
    return r;
}

std::vector<JournalRecord> ParseJournal(std::string_view bytes) {
    std::vector<JournalRecord> records;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = bytes.find("\r\n", begin);
        if (end == std::string_view::npos) {
            break;  // a last line without its line end is torn
        }
        if (auto r = ParseRecord(bytes.substr(begin, end - begin))) {
            records.push_back(std::move(*r));
        }
        begin = end + 2;
    }
    return records;
}

std::optional<UnfinishedDraw> FindUnfinished(const std::vector<JournalRecord>& records) {
    const auto build = std::find_if(records.rbegin(), records.rend(), [](const JournalRecord& r) {
        return r.kind == RecordKind::Build;
    });
    if (build == records.rend()) {
        return std::nullopt;
    }
    UnfinishedDraw d;
    d.draw = build->draw;
    d.count = build->count;
    d.sha256 = build->sha256;
    bool over = false;
    for (auto it = build.base(); it != records.end(); ++it) {
        const JournalRecord& r = *it;
        switch (r.kind) {
            case RecordKind::Pick:
                d.drawn.push_back(r.ticket);
                if (!r.slot.empty()) {
                    d.board[r.slot] = {r.ticket, r.shown};
                }
                d.stage = r.stage;
                over = false;
                break;
            case RecordKind::Redraw:
                d.drawn.push_back(r.ticket);
                d.board[r.slot] = {r.ticket, r.shown};
                break;
            case RecordKind::Reset:
                d.board.clear();
                d.stage = 0;
                break;
            case RecordKind::End:
            case RecordKind::Abandon:
                over = true;
                break;
            case RecordKind::Build:
                break;
        }
    }
    if (over || d.board.empty()) {
        return std::nullopt;
    }
    return d;
}

std::string Journal::Path() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), Utf8ToGbk(kFileName));
}

std::string Journal::ListPath() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), "本次抽奖名单.txt"_gbk);
}

void Journal::KeepList(std::string_view text) const {
    WriteWholeFile(ListPath(), text);
}

std::string Journal::KeptList() const {
    return ReadWholeFile(ListPath()).bytes;
}

std::vector<JournalRecord> Journal::Read() const {
    return ParseJournal(ReadWholeFile(Path()).bytes);
}

bool Journal::Append(std::vector<JournalRecord> records) {
    std::string bytes;
    // A last line torn by a crash or a full disk, or saved by an editor without its line
    // end, must not swallow the first new record: start on a line of its own.
    const FileContent old = ReadWholeFile(Path());
    if (old.ok() && !old.bytes.empty() && !old.bytes.ends_with("\r\n")) {
        bytes = "\r\n";
    }
    for (JournalRecord& r : records) {
        r.time = services_.LocalTime();
        bytes += FormatRecord(r);
    }
    if (AppendToFile(Path(), bytes)) {
        return true;
    }
    if (!warned_) {
        warned_ = true;
        services_.MessageBox(
            "抽奖记录无法写入 "_gbk + Path() +
                "。\r\n抽奖照常进行，但程序意外退出时将无法恢复本次结果。请检查 date "
                "文件夹是否可写、磁盘是否已满。"_gbk,
            kIconError);
    }
    return false;
}

int Journal::StartDraw() {
    const FileContent file = ReadWholeFile(Path());
    // Where each draw's records begin, to cut the oldest off at a line start.
    std::vector<std::pair<int, std::size_t>> starts;
    int last = 0;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = file.bytes.find("\r\n", begin);
        if (end == std::string::npos) {
            break;
        }
        if (auto r = ParseRecord(std::string_view(file.bytes).substr(begin, end - begin))) {
            if (r->kind == RecordKind::Build) {
                starts.emplace_back(r->draw, begin);
            }
            last = std::max(last, r->draw);
        }
        begin = end + 2;
    }
    if (starts.size() >= static_cast<std::size_t>(kKeptDraws)) {
        const std::size_t from = starts[starts.size() - (kKeptDraws - 1)].second;
        WriteWholeFile(Path(), std::string_view(file.bytes).substr(from, begin - from));
    }
    return last + 1;
}

}  // namespace lottery
