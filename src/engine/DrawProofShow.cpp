// The draw anyone can check: the seed of the next draw, its commitment on the stage, and the
// outside value typed before the first press.
#include "engine/DrawEngine.h"

#include <algorithm>

#include "designs/Controls.h"
#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

std::string ProofCodeText(int count, std::string_view fingerprint, std::string_view commitment,
                          std::string_view outsideUtf8) {
    return "LUCKYDRAW-PROOF/1\nN=" + std::to_string(count) + "\nFP=" + ToHex(fingerprint) +
           "\nC=" + ToHex(commitment) + "\nOUT=" + std::string(outsideUtf8);
}

void DrawEngine::NewSeed() {
    nextSeed_ = services_.SystemRandom(kSeedBytes);
    outside_.clear();
}

// Draws a seed first when none of full length is pending (after StartProof has spent one, say), so
// the panel and its code always show the commitment of a real seed.
void DrawEngine::ShowProof() {
    if (nextSeed_.size() != kSeedBytes) {
        NewSeed();
    }
    const auto& lines = session_.Lines(model_.Caption(ParticipantBox()));
    const int count = static_cast<int>(lines.size());
    const std::string fingerprint = ListFingerprint(lines);
    const std::string commitment = Commitment(nextSeed_);
    // The whole value is in the code; a long one is cut on the panel.
    std::string outside = GbkToUtf8(outside_);
    // Walks the UTF-8 text one character at a time, taking the length of each from its lead byte
    // (4, 3, 2 or 1). The cut comes at the 19th character, and only when more follows it: a value
    // of 19 characters shows whole, while one of 20 shows its first 18 and "…".
    for (std::size_t i = 0, shown = 0; i < outside.size(); ++shown) {
        const auto c = static_cast<unsigned char>(outside[i]);
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (shown == 18 && i + len < outside.size()) {
            outside = outside.substr(0, i) + "…";
            break;
        }
        i += len;
    }
    // The panel shows only the first 16 hex digits of the fingerprint and of the commitment. The
    // full values go into the QR code below.
    const std::string text = "抽奖核验\n参与人数：" + std::to_string(count) + "\n名单指纹：" +
                             ToHex(fingerprint).substr(0, 16) + "\n承诺值：" +
                             ToHex(commitment).substr(0, 16) + "\n外部值：" +
                             (outside_.empty() ? std::string("无") : outside);
    model_.SetCaption(ProofText(), Utf8ToGbk(text));
    model_.SetCaption(
        ProofCode(), Utf8ToGbk(ProofCodeText(count, fingerprint, commitment, GbkToUtf8(outside_))));
    // The bottom right corner of the stage: clear of the drums, the button and the board.
    const Control& stage = model_.At(MainWindowRef());
    const Control& frame = model_.At(ProofFrame());
    // Sets the frame 16 in from the stage's right and bottom edges. Each coordinate is clamped to
    // 0, so a frame wider or taller than the stage starts at the left or top edge.
    model_.Move(ProofFrame(), std::max(0, stage.width - frame.width - 16),
                std::max(0, stage.height - frame.height - 16));
    model_.SetVisible(ProofFrame(), true);
    // The outside value menu item is enabled exactly while the panel shows, which is one of the
    // conditions EnterOutsideValue tests before it accepts a value.
    model_.SetDisabled(OutsideValueItem(), false);
    proofShown_ = true;
}

void DrawEngine::HideProof() {
    proofShown_ = false;
    model_.SetVisible(ProofFrame(), false);
    model_.SetDisabled(OutsideValueItem(), true);
}

void DrawEngine::Changed(const ControlRef& ref, Prop prop) {
    if (prop != Prop::Caption || ref != ParticipantBox()) {
        return;
    }
    // Every caption edit marks the cached lines stale. The panel is recomputed, with its resplit
    // and fingerprint, only while it is shown.
    session_.ListEdited();
    if (proofShown_) {
        ShowProof();
    }
}

JournalRecord DrawEngine::StartProof(const std::vector<std::string>& lines) {
    if (nextSeed_.size() != kSeedBytes) {
        NewSeed();
    }
    const std::string fingerprint = ListFingerprint(lines);
    // The seed, the outside value and the list's fingerprint together key the generator. The
    // record stores the seed itself next to its commitment, so the picks can be checked afterwards
    // against what the stage showed.
    picks_.emplace(nextSeed_, GbkToUtf8(outside_), fingerprint);
    JournalRecord proof;
    proof.kind = RecordKind::Proof;
    proof.draw = session_.draw;
    proof.fingerprint = ToHex(fingerprint);
    proof.algorithm = kPickAlgorithm;
    proof.commitment = ToHex(Commitment(nextSeed_));
    proof.outside = outside_;
    proof.seed = ToHex(nextSeed_);
    // Once told, a seed is spent: the next draw gets a new one.
    nextSeed_.clear();
    outside_.clear();
    return proof;
}

void DrawEngine::EnterOutsideValue() {
    // Tested both before the dialog and after it returns: stage or busy may have changed while the
    // dialog was open, and then the value is dropped.
    const auto tooLate = [this] {
        return !proofShown_ || session_.stage != 0 || session_.busy > 0;
    };
    if (tooLate()) {
        services_.MessageBox("抽奖已经开始，外部值只能在第一次按“开始抽奖”之前输入。"_gbk,
                             kIconInformation, "外部值"_gbk);
        return;
    }
    for (;;) {
        const auto typed = services_.AskText(
            "外部值是谁也无法事先知道的值，例如来宾掷出的骰子点数、当天的彩票开奖号码，最多 "_gbk +
                NumberToText(kOutsideValueMax) +
                " 个字符。\r\n它和名单、种子一起决定中奖者，显示在屏幕上并写进抽奖记录；"
                "第一次按“开始抽奖”后不能再改。留空表示不用外部值。"_gbk,
            outside_, kOutsideValueMax, "外部值"_gbk);
        if (!typed) {
            return;
        }
        const std::string value = Trimmed(*typed);
        const std::string utf8 = GbkToUtf8(value);
        // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so the limit is in
        // characters and not GBK bytes: two Chinese characters count 2, not 4.
        const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        if (characters > kOutsideValueMax) {
            services_.MessageBox("外部值最多 "_gbk + NumberToText(kOutsideValueMax) +
                                     " 个字符，这个有 "_gbk + NumberToText(characters) +
                                     " 个。请重新输入。"_gbk,
                                 kIconError, "外部值"_gbk);
            // A value that is too long reopens the dialog. Cancelling it at any point leaves
            // outside_ as it was.
            continue;
        }
        if (tooLate()) {
            services_.MessageBox("抽奖已经开始，这个外部值没有用上。"_gbk, kIconInformation,
                                 "外部值"_gbk);
            return;
        }
        outside_ = value;
        break;
    }
    ShowProof();
}

}  // namespace lottery
