/*
 * Writes and reads the draw journal as one checked line per record. FormatRecord turns a
 * JournalRecord into escaped, tab-separated GBK fields ending in a short SHA-256 check.
 * ParseRecord reverses it and refuses any line whose check, field count, draw number or kind word
 * does not fit; ParseJournal and DrawStarts walk whole CRLF lines through it. Journal keeps the
 * file in the run directory's "date" folder: ReadBytes reads at most kMaxBytes from its end,
 * Rewrite replaces the file by a slice of those bytes, and Open, StartDraw and DropLast choose the
 * slice. Append stamps times and queues lines in pending_, retrying them on each later call until
 * the disk takes them.
 */
#include "journal/Journal.h"

#include <algorithm>
#include <cstdio>

#include "journal/DrawProof.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Held in UTF-8 and converted to GBK when Path builds the full path.
const char* const kFileName = "抽奖记录.txt";

// Pairs each record kind with the word written in a line's third field. FormatRecord and
// ParseRecord both look kinds up here through GbkKinds, so changing a word here means lines
// already in a journal no longer parse.
struct KindWord {
    RecordKind kind;
    const char* word;  // UTF-8
};
const KindWord kKinds[] = {
    {RecordKind::Build, "开始"}, {RecordKind::Pick, "抽中"},      {RecordKind::Redraw, "补抽"},
    {RecordKind::Reset, "重置"}, {RecordKind::End, "结束"},       {RecordKind::Abandon, "放弃"},
    {RecordKind::Proof, "核验"}, {RecordKind::Exclude, "不参加"}, {RecordKind::Rejoin, "全员参加"},
    {RecordKind::Extra, "加抽"},
};

// "%", tab, CR, LF and the other control bytes as %XX. None of them can be the second byte
// of a double-byte character, so no character is split.
std::string Escape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        const auto b = static_cast<unsigned char>(c);
        // A tab becomes %09 and '%' itself becomes %25, so every tab left in a body is a field
        // separator and ParseRecord can split on tabs before unescaping.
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

// Reverses Escape. A '%' not followed by two capital hex digits makes the whole field, and so the
// record, invalid: both "%4" at the end and "%0a" give nothing.
std::optional<std::string> Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out.push_back(field[i]);
            continue;
        }
        // True when fewer than two characters follow the '%'.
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

// Only the label is converted from UTF-8; the value is appended as given, so callers pass it
// already in GBK or ASCII.
std::string Labelled(const char* label, std::string_view value) {
    return Utf8ToGbk(label) + "=" + std::string(value);
}

// The value after a field's label ("票号=17" gives "17").
std::string ValueOf(const std::string& field) {
    // The label before '=' is never compared; ParseRecord picks each field by its position alone.
    const std::size_t eq = field.find('=');
    return eq == std::string::npos ? std::string() : field.substr(eq + 1);
}

// Digits only, and no more than fit in a ticket, a count or a draw number; -1 otherwise, so
// that a field altered by hand never wraps round to a valid number.
long long NumberOf(std::string_view text, long long max) {
    // At most eighteen digits keep n below 10^18, so the loop cannot overflow a long long before
    // the max test; for example, "2147483648" against the int maximum gives -1.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return -1;
    }
    long long n = 0;
    for (char c : text) {
        n = n * 10 + (c - '0');
    }
    return n <= max ? n : -1;
}

// Invalid text gives -1, which fits an int unchanged.
int IntOf(const std::string& text) {
    return static_cast<int>(NumberOf(text, 2147483647));
}

// The kind words in GBK, converted once: every line of a journal is matched against them.
const std::vector<std::pair<RecordKind, std::string>>& GbkKinds() {
    static const auto kinds = [] {
        std::vector<std::pair<RecordKind, std::string>> out;
        for (const KindWord& k : kKinds) {
            out.emplace_back(k.kind, Utf8ToGbk(k.word));
        }
        return out;
    }();
    return kinds;
}

// More than a reset of the largest board has (a field a place: 50 prizes of 500 and the
// prizes added on the night): a longer line is not ours.
constexpr std::size_t kMaxFields = 40'000;

// The first eight hex characters of the SHA-256 of the escaped body, so any change to the bytes
// before "\t#" makes ParseRecord refuse the line.
std::string Check(std::string_view body) {
    return Sha256Hex(body).substr(0, 8);
}

// Where each draw's start record begins in whole lines of a journal, and the highest draw
// number of its records.
std::vector<std::size_t> DrawStarts(std::string_view text, long long& last) {
    // Only lines that end in CRLF are looked at, so a torn last line is skipped. `last` is only
    // ever raised, so callers seed it with the highest number they already know.
    std::vector<std::size_t> starts;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string_view::npos;
         begin = end + 2) {
        if (const auto r = ParseRecord(text.substr(begin, end - begin))) {
            if (r->kind == RecordKind::Build) {
                starts.push_back(begin);
            }
            last = std::max(last, r->draw);
        }
    }
    return starts;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    return ToHex(Sha256(bytes));
}

// Expects ascending input and collapses each run of consecutive tickets: {5,6} gives "5-6", {5,7}
// gives "5,7".
std::string TicketRanges(const std::vector<int>& tickets) {
    std::string out;
    for (std::size_t i = 0; i < tickets.size();) {
        std::size_t j = i;
        while (j + 1 < tickets.size() && tickets[j + 1] == tickets[j] + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ",") + std::to_string(tickets[i]);
        if (j > i) {
            out += "-" + std::to_string(tickets[j]);
        }
        i = j + 1;
    }
    return out;
}

// "3,17,40-42" passes with `last` going 0, 3, 17, 42.
std::optional<std::vector<int>> ParseTicketRanges(std::string_view text) {
    std::vector<int> out;
    long long last = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(',', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view range = text.substr(begin, end - begin);
        const std::size_t dash = range.find('-');
        // NumberOf's -1 for an empty or non-digit part fails the from <= last or to < from test,
        // so "3-", "-5", ",3" and "3,,4" are all refused. Because last starts at 0, ticket 0 is
        // refused too.
        const long long from = NumberOf(range.substr(0, dash), 2147483647);
        const long long to =
            dash == std::string_view::npos ? from : NumberOf(range.substr(dash + 1), 2147483647);
        // The size test compares the span with the room left: after 999,990 tickets, a range of 10
        // numbers fills the cap exactly and a range of 11 is refused.
        if (from <= last || to < from ||
            static_cast<unsigned long long>(to - from) >= kMaxRangeTickets - out.size()) {
            return std::nullopt;
        }
        for (long long t = from; t <= to; ++t) {
            out.push_back(static_cast<int>(t));
        }
        last = to;
        begin = end + 1;
        if (end + 1 == text.size()) {
            return std::nullopt;  // a trailing comma
        }
    }
    // Empty text gives an empty vector; the Exclude case of ParseRecord refuses that itself.
    return out;
}

// The field order of each kind must match the indices ParseRecord reads and the counts it expects.
// The time, the draw field and the kind word always come first.
std::string FormatRecord(const JournalRecord& r) {
    // r.time is written as given; Append sets it from the services' local time just before
    // formatting.
    std::vector<std::string> fields = {r.time, Utf8ToGbk("第" + std::to_string(r.draw) + "次")};
    for (const auto& [kind, word] : GbkKinds()) {
        if (kind == r.kind) {
            fields.push_back(word);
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
        case RecordKind::Extra:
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
            // Reset fields are bare "slot=shown" pairs, one per cleared slot, so the line grows
            // with the board.
            for (const auto& [slot, shown] : r.board) {
                fields.push_back(Utf8ToGbk(slot) + "=" + shown);
            }
            break;
        case RecordKind::Proof:
            fields.push_back(Labelled("指纹", r.fingerprint));
            fields.push_back(Labelled("算法", r.algorithm));
            fields.push_back(Labelled("承诺", r.commitment));
            fields.push_back(Labelled("外部值", r.outside));
            fields.push_back(Labelled("种子", r.seed));
            break;
        case RecordKind::Exclude:
            fields.push_back(Labelled("票号", TicketRanges(r.excluded)));
            break;
        case RecordKind::Rejoin:
        case RecordKind::End:
        case RecordKind::Abandon:
            break;
    }
    // Each field is escaped on its own before joining. The check is taken over the escaped body,
    // which is exactly what ParseRecord hashes.
    std::string body;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        body += (i > 0 ? "\t" : "") + Escape(fields[i]);
    }
    return body + "\t#" + Check(body) + "\r\n";
}

// Verifies the check first, then splits on tabs and unescapes each field. It gives up as soon as
// more than kMaxFields fields are seen, before any record is built.
std::optional<JournalRecord> ParseRecord(std::string_view line) {
    // rfind finds the mark appended last even when a field itself starts with '#'.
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
        if (fields.size() > kMaxFields) {
            return std::nullopt;
        }
        if (tab == std::string_view::npos) {
            break;
        }
        begin = tab + 1;
    }
    // Time, draw and kind are the three fields that every kind has.
    if (fields.size() < 3) {
        return std::nullopt;
    }
    JournalRecord r;
    r.time = fields[0];
    // "第12次": the digits between the two characters.
    static const std::string kDrawBefore = "第"_gbk;
    static const std::string kDrawAfter = "次"_gbk;
    const std::string& draw = fields[1];
    if (!draw.starts_with(kDrawBefore) || !draw.ends_with(kDrawAfter)) {
        return std::nullopt;
    }
    // The digits between the marks must give 1 to kMaxDraw; "第0次" or a draw field with no digits
    // gives a value below 1, and the line is refused.
    r.draw = NumberOf(std::string_view(draw).substr(
                          kDrawBefore.size(), draw.size() - kDrawBefore.size() - kDrawAfter.size()),
                      Journal::kMaxDraw);
    if (r.draw < 1) {
        return std::nullopt;
    }
    const auto& kinds = GbkKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const auto& k) { return k.second == fields[2]; });
    if (kind == kinds.end()) {
        return std::nullopt;
    }
    r.kind = kind->first;
    // The number of fields each kind has; a reset has one a cleared slot.
    const std::size_t expected =
        r.kind == RecordKind::Redraw  ? 9
        : r.kind == RecordKind::Proof ? 8
        : r.kind == RecordKind::Build || r.kind == RecordKind::Pick || r.kind == RecordKind::Extra
            ? 7
        : r.kind == RecordKind::Exclude ? 4
        : r.kind == RecordKind::Reset   ? fields.size()
                                        : 3;
    // A Redraw line is the three common fields plus six labelled ones, nine in all. A Reset passes
    // with any count, including no pairs beyond the three.
    if (fields.size() != expected) {
        return std::nullopt;
    }
    switch (r.kind) {
        case RecordKind::Build:
            // Unlike the draw number, a bad count, stage or ticket does not refuse the line; it is
            // stored as -1.
            r.count = IntOf(ValueOf(fields[3]));
            r.plan = ValueOf(fields[4]);
            r.mode = ValueOf(fields[5]);
            r.sha256 = ValueOf(fields[6]);
            break;
        case RecordKind::Pick:
        case RecordKind::Extra:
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
                // The slot name before the first '=' is converted back to UTF-8, while the shown
                // text keeps the GBK bytes FormatRecord wrote.
                r.board.emplace_back(GbkToUtf8(fields[i].substr(0, eq)), fields[i].substr(eq + 1));
            }
            break;
        case RecordKind::Proof:
            r.fingerprint = ValueOf(fields[3]);
            r.algorithm = ValueOf(fields[4]);
            r.commitment = ValueOf(fields[5]);
            r.outside = ValueOf(fields[6]);
            r.seed = ValueOf(fields[7]);
            break;
        case RecordKind::Exclude: {
            auto tickets = ParseTicketRanges(ValueOf(fields[3]));
            // An Exclude record naming no ticket is refused.
            if (!tickets || tickets->empty()) {
                return std::nullopt;
            }
            r.excluded = std::move(*tickets);
            break;
        }
        case RecordKind::Rejoin:
        case RecordKind::End:
        case RecordKind::Abandon:
            break;
    }
    return r;
}

// Lines that fail ParseRecord are skipped rather than ending the parse, so a journal with a
// hand-edited or torn line still yields every other record in order.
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

// Both files live in the "date" folder of the run directory, with their names converted to GBK for
// the path.
std::string Journal::Path() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), Utf8ToGbk(kFileName));
}

std::string Journal::ListPath() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), "本次抽奖名单.txt"_gbk);
}

// On failure the text waits in pendingList_, and Append retries it after its next successful
// write. A later successful KeepList clears the waiting copy.
void Journal::KeepList(std::string_view text) {
    if (WriteWholeFile(ListPath(), text)) {
        pendingList_.reset();
    } else {
        pendingList_ = std::string(text);
    }
}

std::string Journal::KeptList() const {
    return ReadWholeFile(ListPath()).bytes;
}

// ReadFileTail gives at most kMaxBytes from the end and sets cut when the beginning was left out.
// Everything up to the first CRLF is then dropped, and a tail with no CRLF at all leaves empty
// text.
Journal::Bytes Journal::ReadBytes() const {
    FileContent file = ReadFileTail(Path(), kMaxBytes);
    Bytes out;
    out.cut = file.cut;
    out.text = std::move(file.bytes);
    if (out.cut) {
        // The tail begins inside a line.
        const std::size_t first = out.text.find("\r\n");
        out.text.erase(0, first == std::string::npos ? out.text.size() : first + 2);
    }
    return out;
}

std::vector<JournalRecord> Journal::Read() const {
    return ParseJournal(ReadBytes().text);
}

// from and to are byte offsets into bytes.text, taken as line starts by callers. to defaults to
// npos, which substr clamps to the end.
bool Journal::Rewrite(const Bytes& bytes, std::size_t from, std::size_t to) {
    const std::string_view kept = std::string_view(bytes.text).substr(from, to - from);
    if (!bytes.cut) {
        return WriteWholeFile(Path(), kept);
    }
    // Nothing of a file too large to read is thrown away: it moves aside whole.
    std::string stamp;
    // Only the digits of the local time go into the name, whatever separators it has. A name
    // already taken gets "-2", "-3" and so on.
    for (char c : services_.LocalTime()) {
        if (c >= '0' && c <= '9') {
            stamp.push_back(c);
        }
    }
    const std::string base =
        JoinPath(JoinPath(services_.RunDirectory(), "date"), "抽奖记录-过大-"_gbk + stamp);
    std::string aside = base + ".txt";
    for (int k = 2; PathExists(aside); ++k) {
        aside = base + "-" + std::to_string(k) + ".txt";
    }
    // The old file is renamed before the new one is written, and the rename is undone if that
    // write fails.
    if (!RenameFile(Path(), aside)) {
        return false;
    }
    if (!WriteWholeFile(Path(), kept)) {
        RenameFile(aside, Path());
        return false;
    }
    // The operator is told only after both the move and the write succeeded.
    services_.MessageBox("抽奖记录 "_gbk + Path() +
                             " 太大，无法整个读入（可能被其他程序写入了大量内容）。\r\n"
                             "已把它改名为 "_gbk +
                             aside + " 原样保存，原位置只留下最近的抽奖记录。"_gbk,
                         kIconInformation, "抽奖记录"_gbk);
    return true;
}

// Trims only when the tail was cut; a file under kMaxBytes is parsed as read and left as it is.
std::vector<JournalRecord> Journal::Open() {
    Bytes bytes = ReadBytes();
    if (bytes.cut) {
        // Its last draws, from the start of the oldest one kept.
        long long last = 0;
        const std::vector<std::size_t> starts = DrawStarts(bytes.text, last);
        // With 25 draw starts in the tail, from is starts[5], keeping the last 20. With 3 it is
        // starts[0]. With none, every whole line read is kept.
        const std::size_t from =
            starts.empty()
                ? 0
                : starts[starts.size() - std::min<std::size_t>(starts.size(), kKeptDraws)];
        if (!Rewrite(bytes, from)) {
            services_.MessageBox(
                "抽奖记录 "_gbk + Path() +
                    " 太大，无法整个读入，也无法整理（磁盘已满或没有写入权限）。\r\n"
                    "程序只使用它最后的部分；抽奖可以照常进行。"_gbk,
                kIconError, "抽奖记录"_gbk);
        }
    }
    // Parses the bytes read whether or not Rewrite succeeded, so a failed trim still yields the
    // tail's records.
    return ParseJournal(bytes.text);
}

// Every record gets the time of this call. New lines queue after any still pending, so earlier
// records that failed reach the file first and in order.
bool Journal::Append(std::vector<JournalRecord> records) {
    for (JournalRecord& r : records) {
        r.time = services_.LocalTime();
        pending_.push_back(FormatRecord(r));
    }
    std::string bytes;
    // A last line torn by a crash or saved by an editor without its line end must not
    // swallow the first new record: start on a line of its own.
    const FileContent end = ReadFileTail(Path(), 2);
    // The separator is added only when the file ends in something other than CRLF; an empty or
    // unreadable file gets none.
    if (end.ok() && !end.bytes.empty() && end.bytes != "\r\n") {
        bytes = "\r\n";
    }
    for (const std::string& line : pending_) {
        bytes += line;
    }
    int error = 0;
    // All pending lines go in one append. On failure nothing leaves pending_, so the same lines
    // are tried again next time.
    if (AppendToFile(Path(), bytes, &error)) {
        pending_.clear();
        if (pendingList_) {
            KeepList(std::string(*pendingList_));
        }
        return true;
    }
    // warned_ belongs to this Journal and is never reset, so the message appears once however many
    // appends fail.
    if (!warned_) {
        warned_ = true;
        services_.MessageBox(
            "抽奖记录无法写入 "_gbk + Path() + "（"_gbk + WriteFailureReason(error) +
                "）。\r\n抽奖照常进行；程序会在能写入时补写这些记录，但在那之前程序意外退出"
                "将无法恢复本次结果。请检查 date 文件夹是否可写、磁盘是否已满。"_gbk,
            kIconError, "抽奖记录"_gbk);
    }
    return false;
}

// The new number is one above the highest draw found in the file, in the pending lines and in
// lastDraw_, so within a run a trimmed or unreadable file never hands out a number twice. It stops
// at kMaxDraw.
long long Journal::StartDraw() {
    const Bytes file = ReadBytes();
    long long last = lastDraw_;
    const std::vector<std::size_t> starts = DrawStarts(file.text, last);
    // Records still waiting for the disk count too.
    for (const std::string& line : pending_) {
        // Pending lines carry their CRLF, which is stripped here because ParseRecord takes a line
        // without it.
        if (const auto r = ParseRecord(std::string_view(line).substr(0, line.size() - 2))) {
            last = std::max(last, r->draw);
        }
    }
    // The file keeps the draws before this one, up to the number it keeps.
    if (pending_.empty() && starts.size() >= static_cast<std::size_t>(kKeptDraws)) {
        // With 20 starts the file is cut at starts[1], leaving 19 earlier draws, and the draw
        // starting now makes 20. Rewrite's result is not used, so a failed trim leaves the file
        // whole.
        Rewrite(file, starts[starts.size() - (kKeptDraws - 1)]);
    }
    lastDraw_ = std::min(last + 1, kMaxDraw);
    return lastDraw_;
}

// Offsets are taken only of lines that parse. The file is cut at the start of the records-th valid
// record from the end, and every line after it goes too, valid or not. Asking for more records
// than the file holds returns false without writing.
bool Journal::DropLast(std::size_t records) {
    const Bytes file = ReadBytes();
    std::vector<std::size_t> at;  // where each record begins
    std::size_t begin = 0;
    for (std::size_t end; (end = file.text.find("\r\n", begin)) != std::string::npos;
         begin = end + 2) {
        if (ParseRecord(std::string_view(file.text).substr(begin, end - begin))) {
            at.push_back(begin);
        }
    }
    return records <= at.size() && Rewrite(file, 0, at[at.size() - records]);
}

}  // namespace lottery
