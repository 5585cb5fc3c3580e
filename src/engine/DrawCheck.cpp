/*
 * Re-derives each recorded draw from the journal and the participant list and writes a readable
 * report of what agrees. CheckDraws pairs every Build record with the Proof record right after it
 * and hands them to Checker. Checker verifies the seed against its commitment and the list against
 * its fingerprint, then replays the pick records through PickGenerator over a pool of tickets 1 to
 * count, comparing each recorded ticket with the computed one. DrawCertificate writes one draw's
 * facts and picks as GBK text without re-checking them, and ListFileAsGbk brings a list file's
 * bytes to GBK.
 */
#include "engine/DrawCheck.h"

#include <algorithm>
#include <map>

#include "designs/Controls.h"
#include "engine/DrawEngine.h"
#include "engine/Evening.h"
#include "journal/DrawProof.h"
#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Classic board prizes in the order the report lists them; slots is how many board slots BoardSlot
// numbers for each, 1 to slots.
struct BoardPrize {
    Prize prize;
    const char* name;  // as the report writes it, UTF-8
    int slots;
};
const BoardPrize kPrizes[] = {{Prize::Special, "特等奖", 1},
                              {Prize::First, "一等奖", 5},
                              {Prize::Second, "二等奖", 10},
                              {Prize::Third, "三等奖", 20}};

// The prizes of a draw's start for a person to read (UTF-8): a programme's names and counts,
// or the classic plan's numbers of first, second and third prizes.
std::string PlanWords(const std::string& plan) {
    // A plan that does not parse as a programme record is shown as its own text, converted from
    // GBK, after the classic-plan heading.
    const auto programme = ParseProgrammeRecord(plan);
    if (!programme) {
        return "奖项（一/二/三等奖人数）：" + GbkToUtf8(plan);
    }
    std::string words = "奖项：";
    for (std::size_t i = 0; i < programme->size(); ++i) {
        const ProgrammePrize& p = (*programme)[i];
        // Prizes after the first are joined with 、, e.g. two prizes give 奖项：A 3 名、B 10 名.
        words += (i > 0 ? "、" : "") + GbkToUtf8(p.name) + " " + std::to_string(p.count) + " 名";
    }
    return words;
}

class Checker {
  public:
    // Keeps a reference to records, so the vector must outlive the checker; the list is split into
    // lines once and shared by every Check.
    Checker(const std::vector<JournalRecord>& records, std::string_view listGbk)
        : records_(records), lines_(SplitLines(listGbk)) {}

    // False at the first disagreement, which the report then ends with.
    bool Check(std::size_t buildAt, const JournalRecord& proof);
    // Accumulates across every Check call on one checker, so a failing draw's report follows those
    // of the draws checked before it.
    std::string report;

  private:
    // Appends the reason under the current draw_ number and returns false, so callers can return
    // Fail(...) directly.
    bool Fail(const std::string& why) {
        report += "不符：第" + std::to_string(draw_) + "次抽奖" + why + "\n";
        return false;
    }
    // "票号 17 陈一木": the name from the ticket's own line of the list.
    std::string Winner(int ticket) const;

    const std::vector<JournalRecord>& records_;
    std::vector<std::string> lines_;
    // Set first thing in each Check so that Fail names the right draw.
    long long draw_ = 0;
};

// Ticket t reads line t - 1; a ticket outside 1 to the line count, or a line with no name after
// trimming, yields only the number.
std::string Checker::Winner(int ticket) const {
    std::string out = "票号 " + std::to_string(ticket);
    if (ticket >= 1 && ticket <= static_cast<int>(lines_.size())) {
        const std::string name =
            Trimmed(NameOnLine(lines_[static_cast<std::size_t>(ticket - 1)], ticket));
        if (!name.empty()) {
            out += " " + GbkToUtf8(name);
        }
    }
    return out;
}

// Checks run in order and stop at the first mismatch: algorithm name, seed length, commitment,
// list fingerprint, then line count; only then are the picks replayed.
bool Checker::Check(std::size_t buildAt, const JournalRecord& proof) {
    const JournalRecord& build = records_[buildAt];
    draw_ = build.draw;
    report += "第" + std::to_string(draw_) + "次抽奖（" + GbkToUtf8(build.time) + " 开始）\n";
    report += "  人数 " + std::to_string(build.count) + "，奖项 " + GbkToUtf8(build.plan) +
              "，算法 " + proof.algorithm + "\n";
    if (proof.algorithm != kPickAlgorithm) {
        return Fail("用的算法 " + proof.algorithm + " 不是这个核对程序认识的 " + kPickAlgorithm +
                    "。");
    }
    // The seed must decode from hex to exactly kSeedBytes bytes; bad hex and a wrong length fail
    // alike.
    const auto seed = FromHex(proof.seed);
    if (!seed || seed->size() != kSeedBytes) {
        return Fail("的种子不是 64 位十六进制数。");
    }
    // Compared as hex text, so the recorded commitment must match ToHex's spelling exactly.
    const std::string commitment = ToHex(Commitment(*seed));
    if (commitment != proof.commitment) {
        return Fail("的种子与承诺值不符（种子的 SHA-256 是 " + commitment + "，记录的承诺值是 " +
                    proof.commitment + "）。");
    }
    report += "  承诺值 " + proof.commitment + "：与种子相符\n";
    // The fingerprint is over the lines as split, so a changed, added or removed line changes it.
    const std::string fingerprint = ListFingerprint(lines_);
    if (ToHex(fingerprint) != proof.fingerprint) {
        return Fail("的名单指纹不符（名单算出 " + ToHex(fingerprint) + "，记录的是 " +
                    proof.fingerprint + "）：名单被改动过，或不是这次抽奖的名单。");
    }
    if (static_cast<long long>(lines_.size()) != build.count) {
        return Fail("记录的人数是 " + std::to_string(build.count) + "，名单有 " +
                    std::to_string(lines_.size()) + " 行。");
    }
    report += "  名单指纹 " + proof.fingerprint + "：与名单相符\n";
    const std::string outside = GbkToUtf8(proof.outside);
    report += "  外部值：" + (outside.empty() ? std::string("（无）") : outside) + "\n";
    report += "  种子 " + proof.seed + "\n";

    // Seeded from the seed, the outside value in UTF-8 and the raw fingerprint, and consumed once
    // per pick, so picks must be replayed in journal order.
    PickGenerator picks(*seed, outside, fingerprint);
    // The pool starts as tickets 1 to count in ascending order; the positions Next returns index
    // into it.
    std::vector<int> pool;
    for (int t = 1; t <= build.count; ++t) {
        pool.push_back(t);
    }
    std::map<std::string, int> board;
    // The prizes of a programme's board in the order they were drawn.
    std::vector<std::string> drawnPrizes;
    int taken = 0;
    // Scans every later record and skips those of other draws, so records of interleaved draws do
    // not disturb this one.
    for (std::size_t i = buildAt + 1; i < records_.size(); ++i) {
        const JournalRecord& r = records_[i];
        if (r.draw != draw_) {
            continue;
        }
        // A reset clears only the board being reported; the pool and the generator carry on, so
        // tickets already taken stay out.
        if (r.kind == RecordKind::Reset) {
            board.clear();
            continue;
        }
        // Exclusions count only before the first pick; a later Exclude record is passed over by
        // the kind check below.
        if (r.kind == RecordKind::Exclude && taken == 0) {
            // Tonight's earlier winners were out of the pool from its start.
            LeaveOut(pool, r.excluded);
            report += "  今晚已中奖、不参加的票号：" + TicketRanges(r.excluded) + "，奖池 " +
                      std::to_string(pool.size()) + " 人\n";
            continue;
        }
        if (r.kind != RecordKind::Pick && r.kind != RecordKind::Redraw &&
            r.kind != RecordKind::Extra) {
            continue;
        }
        ++taken;
        const std::string where = r.slot.empty() ? "未上榜" : GbkToUtf8(SlotTitle(r.slot));
        if (pool.empty()) {
            return Fail("第" + std::to_string(taken) + "次抽取（" + where + "）时奖池已空。");
        }
        // Example: with pool 1 to 5 and Next(5) returning 2, ticket 3 is expected; the pool then
        // becomes 1, 2, 4, 5 and the next call is Next(4).
        const std::size_t at = picks.Next(pool.size());
        const int expected = pool[at];
        if (r.ticket != expected) {
            return Fail("第" + std::to_string(taken) + "次抽取（" + where + "）：记录的票号是 " +
                        std::to_string(r.ticket) + "，按公式应为 " + std::to_string(expected) +
                        "。");
        }
        // Erasing keeps the pool sorted, which the next position depends on.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        std::string line = "  " + std::string(r.kind == RecordKind::Redraw ? "补抽 " : "") + where +
                           "：" + Winner(r.ticket);
        if (r.kind == RecordKind::Redraw) {
            line += "（替换票号 " + std::to_string(r.oldTicket) + "）";
        }
        report += line + "\n";
        if (!r.slot.empty()) {
            // A later pick for the same slot, such as a redraw, overwrites the earlier winner, so
            // the summary shows who holds each slot last.
            board[r.slot] = r.ticket;
            // Programme slots are written prize|k; the text before the last bar is the prize, kept
            // once, in first-drawn order.
            if (const std::size_t bar = r.slot.rfind('|'); bar != std::string::npos) {
                const std::string prize = r.slot.substr(0, bar);
                if (std::find(drawnPrizes.begin(), drawnPrizes.end(), prize) == drawnPrizes.end()) {
                    drawnPrizes.push_back(prize);
                }
            }
        }
    }
    report += "  中奖者：\n";
    // Classic slots are looked up by their BoardSlot names; prizes with no held slot are left out.
    for (const BoardPrize& prize : kPrizes) {
        std::string winners;
        for (int k = 1; k <= prize.slots; ++k) {
            const auto held = board.find(BoardSlot(prize.prize, k).control);
            if (held != board.end()) {
                winners += (winners.empty() ? "" : "、") + Winner(held->second);
            }
        }
        if (!winners.empty()) {
            report += "    " + std::string(prize.name) + "：" + winners + "\n";
        }
    }
    // A programme's prizes, the one drawn last first, as the board shows them.
    for (auto prize = drawnPrizes.rbegin(); prize != drawnPrizes.rend(); ++prize) {
        std::string winners;
        // k counts up from 1 and stops at the first slot with no winner.
        for (int k = 1;; ++k) {
            const auto held = board.find(*prize + "|" + std::to_string(k));
            if (held == board.end()) {
                break;
            }
            winners += (winners.empty() ? "" : "、") + Winner(held->second);
        }
        if (!winners.empty()) {
            report += "    " + *prize + "：" + winners + "\n";
        }
    }
    report += "  " + std::to_string(taken) + " 次抽取全部与公式相符。\n";
    return true;
}

}  // namespace

// Only a Build immediately followed by a Proof of the same draw is checked; other Builds get a
// skip note, and with only set, Builds of other draws are passed over silently.
DrawCheckResult CheckDraws(const std::vector<JournalRecord>& records, std::string_view listGbk,
                           std::optional<long long> only) {
    DrawCheckResult result;
    Checker checker(records, listGbk);
    int checked = 0;
    // i + 1 < size keeps the proof index in range, so a Build that is the last record is never
    // looked at.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const JournalRecord& build = records[i];
        const JournalRecord& proof = records[i + 1];
        if (build.kind != RecordKind::Build || (only && build.draw != *only)) {
            continue;
        }
        if (proof.kind != RecordKind::Proof || proof.draw != build.draw) {
            checker.report +=
                "第" + std::to_string(build.draw) + "次抽奖没有核验记录（旧版本的抽奖），跳过。\n";
            continue;
        }
        ++checked;
        // The first failing draw ends the whole check; the report then holds every earlier draw
        // and the failure.
        if (!checker.Check(i, proof)) {
            result.report = checker.report;
            return result;
        }
    }
    result.report = checker.report;
    // agrees stays false when nothing was checked, so an empty or unmatched journal never counts
    // as agreement.
    if (checked == 0) {
        result.report += only ? "抽奖记录里没有第" + std::to_string(*only) + "次抽奖的核验记录。\n"
                              : std::string("抽奖记录里没有可以核对的抽奖。\n");
        return result;
    }
    result.report += "全部相符。\n";
    result.agrees = true;
    return result;
}

std::string DrawCertificate(const std::vector<JournalRecord>& records, long long draw,
                            const std::vector<Participant>& people) {
    // Takes the last Build of the draw; std::prev on the reverse iterator gives the record just
    // after it in file order, which must be its Proof.
    const auto build = std::find_if(records.rbegin(), records.rend(), [draw](const auto& r) {
        return r.kind == RecordKind::Build && r.draw == draw;
    });
    // build == rbegin means the Build is the final record, with no Proof after it.
    if (build == records.rend() || build == records.rbegin()) {
        return {};
    }
    const JournalRecord& proof = *std::prev(build);
    // The names are those of the list the draw was built from: one a participant.
    if (proof.kind != RecordKind::Proof || proof.draw != draw ||
        build->count != static_cast<int>(people.size())) {
        return {};
    }
    std::vector<std::string> lines = {
        "抽奖核验证书",
        "",
        "第" + std::to_string(draw) + "次抽奖，开始于 " + GbkToUtf8(build->time),
        "参与人数：" + std::to_string(build->count) + "    " + PlanWords(build->plan),
        "名单指纹（名单每行加换行符的 SHA-256）：" + proof.fingerprint,
        "承诺值（种子的 SHA-256，第一次抽奖前显示在屏幕上）：" + proof.commitment,
        "种子：" + proof.seed,
        "外部值：" + (proof.outside.empty() ? std::string("无") : GbkToUtf8(proof.outside)),
        "算法：" + proof.algorithm,
        "",
        "每次抽取，按抽取的顺序（奖池按票号从小到大排列，位置从 0 数起）：",
    };
    std::vector<int> pool;
    for (int t = 1; t <= build->count; ++t) {
        pool.push_back(t);
    }
    int taken = 0;
    // base() of the reverse iterator is the record after the Build, so the scan starts at its
    // Proof and runs to the end of the journal, keeping only this draw's records.
    for (auto it = build.base(); it != records.end(); ++it) {
        if (it->draw == draw && it->kind == RecordKind::Exclude && taken == 0) {
            LeaveOut(pool, it->excluded);
            lines.push_back("  今晚已中奖、不参加这次抽奖的票号：" + TicketRanges(it->excluded) +
                            "（奖池 " + std::to_string(pool.size()) + " 人）");
            continue;
        }
        if (it->draw != draw || (it->kind != RecordKind::Pick && it->kind != RecordKind::Redraw &&
                                 it->kind != RecordKind::Extra)) {
            continue;
        }
        // The ticket is found by value rather than recomputed: the position printed is where the
        // recorded ticket sat in the pool before it was taken, and a ticket not in the pool gets
        // no position and leaves the pool unchanged.
        const auto at = std::find(pool.begin(), pool.end(), it->ticket);
        std::string line = "  " + std::to_string(++taken) + ". " +
                           (it->kind == RecordKind::Redraw  ? "补抽 "
                            : it->kind == RecordKind::Extra ? "加抽 "
                                                            : "") +
                           (it->slot.empty() ? "未上榜" : GbkToUtf8(SlotTitle(it->slot))) +
                           "  票号 " + std::to_string(it->ticket);
        if (it->ticket >= 1 && it->ticket <= static_cast<int>(people.size())) {
            const std::string name = Trimmed(people[static_cast<std::size_t>(it->ticket - 1)].name);
            line += name.empty() ? "" : "  " + GbkToUtf8(name);
        }
        if (at != pool.end()) {
            line += "  奖池 " + std::to_string(pool.size()) + " 人中的位置 " +
                    std::to_string(at - pool.begin());
            pool.erase(at);
        }
        lines.push_back(line);
    }
    for (const char* text : {
             "",
             "核对方法：拿到抽奖记录（date/抽奖记录.txt）和名单（date/本次抽奖名单.txt）后，运行",
             "  luckydraw --verify 抽奖记录.txt --list 本次抽奖名单.txt",
             "或只用 Python 3 标准库的",
             "  python3 verify-draw.py 抽奖记录.txt 本次抽奖名单.txt",
             "两者都从种子、外部值和名单重新算出每一次抽取；公式见 docs/verifying-a-draw.md。",
         }) {
        lines.emplace_back(text);
    }
    std::string text;
    for (const std::string& line : lines) {
        // Lines end in CR LF, and the whole text is converted to GBK at the end.
        text += line + "\r\n";
    }
    return Utf8ToGbk(text);
}

// A UTF-8 byte order mark wins; otherwise all-ASCII bytes are returned unchanged, since they read
// the same in GBK, valid UTF-8 with some non-ASCII byte is converted, and anything else is taken
// as GBK already. GBK bytes that also form valid UTF-8 are therefore converted as if they were
// UTF-8.
std::string ListFileAsGbk(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return Utf8ToGbk(bytes.substr(3));
    }
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && IsValidUtf8(bytes)) {
        return Utf8ToGbk(bytes);
    }
    return std::string(bytes);
}

}  // namespace lottery
