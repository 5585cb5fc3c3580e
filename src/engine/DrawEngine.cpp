#include "engine/DrawEngine.h"

#include <algorithm>

#include "designs/Controls.h"
#include "engine/Recovery.h"
#include "engine/Roster.h"
#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

std::vector<ControlRef> Slots(Prize prize, int first) {
    std::vector<ControlRef> slots;
    for (int k = 0; k < 5; ++k) {
        slots.push_back(BoardSlot(prize, first + k));
    }
    return slots;
}

struct StagePauses {
    int before;
    int after;
    const char* message;  // shown after copying, with the button enabled again
};

StagePauses PausesOf(int stage) {
    switch (stage) {
        case 1:
        case 2:
        case 3:
            return {2000, 0, nullptr};
        case 4:
            return {0, 2000, "三等奖抽取完毕！"};
        case 5:
            return {3000, 0, nullptr};
        case 6:
            return {0, 3000, "二等奖抽取完毕！"};
        default:
            return {0, 3000, "一等奖抽取完毕！"};
    }
}

}  // namespace

std::vector<ControlRef> StageSlots(int stage) {
    switch (stage) {
        case 1:
            return Slots(Prize::Third, 1);
        case 2:
            return Slots(Prize::Third, 6);
        case 3:
            return Slots(Prize::Third, 11);
        case 4:
            return Slots(Prize::Third, 16);
        case 5:
            return Slots(Prize::Second, 1);
        case 6:
            return Slots(Prize::Second, 6);
        case 7:
            return Slots(Prize::First, 1);
        default:
            return {};
    }
}

std::string SlotTitle(const std::string& slot) {
    const std::size_t digits = slot.find_first_of("0123456789");
    const std::string prize = slot.substr(0, digits);
    if (prize == "特等奖" || digits == std::string::npos) {
        return Utf8ToGbk(prize);
    }
    return Utf8ToGbk(prize + "第" + slot.substr(digits) + "位");
}

std::string StagePrize(int stage) {
    return Utf8ToGbk(stage <= 4   ? "三等奖"
                     : stage <= 6 ? "二等奖"
                     : stage == 7 ? "一等奖"
                                  : "特等奖");
}

std::vector<ControlRef> BoardSlots() {
    std::vector<ControlRef> slots;
    for (int stage = 1; stage <= 7; ++stage) {
        for (const ControlRef& slot : StageSlots(stage)) {
            slots.push_back(slot);
        }
    }
    slots.push_back(SpecialPrizeSlot());
    return slots;
}

std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, int from, bool ignoreCase) {
    static const std::string kQuote = "#引号"_gbk;
    const std::string start = ReplaceAll(startMarker, kQuote, "\"");
    const std::string end = ReplaceAll(endMarker, kQuote, "\"");
    int b = Find(text, start, from, ignoreCase);
    if (b == -1) {
        return {};
    }
    b += Length(start);
    int c = Find(text, end, b, ignoreCase);
    if (c == -1) {
        return {};
    }
    return Mid(text, b, c - b);
}

DrawEngine::DrawEngine(Model& model, Services& services, DrawState& state)
    : model_(model), services_(services), state_(state), journal_(services), show_(model) {}

DrawEngine::~DrawEngine() {
    model_.RemoveObserver(this);
}

void DrawEngine::Connect() {
    model_.AddObserver(this);
    model_.On(OutsideValueItem(), Event::Selected, [this] { EnterOutsideValue(); });
    model_.On(StartButton(), Event::Click, [this] { Press(); });
    model_.On(ResetButton(), Event::Click, [this] { Reset(); });
    model_.On(MainWindowRef(), Event::NextKey, [this] { NextKey(); });
    for (int k = 1; k <= 5; ++k) {
        model_.On(RollTimer(k), Event::Tick, [this, k] { RollTick(k); });
    }
    for (const ControlRef& slot : BoardSlots()) {
        model_.On(slot, Event::DoubleClick, [this, name = slot.control] { Redraw(name); });
    }
}

void DrawEngine::BuildPool(int count) {
    state_.pool.clear();
    for (int i = 1; i <= count; ++i) {
        state_.pool.push_back(i);
    }
}

std::string DrawEngine::FindName(std::string_view ticket) const {
    const long long k = TextToInteger(ticket);
    if (k < 1 || k > static_cast<long long>(state_.names.size())) {
        return {};
    }
    return state_.names[static_cast<std::size_t>(k - 1)];
}

void DrawEngine::TakeRoster(const std::vector<std::string>& lines) {
    state_.names = RosterNames(lines);
}

// In name mode a ticket whose name cannot be found shows its number, so that a winner is
// never announced as a blank.
std::string DrawEngine::ShownText(int ticket) const {
    std::string number = NumberToText(ticket);
    if (state_.mode == DisplayMode::Number) {
        return number;
    }
    const std::string& name = ticket >= 1 && ticket <= static_cast<int>(state_.names.size())
                                  ? state_.names[static_cast<std::size_t>(ticket - 1)]
                                  : std::string();
    return name.empty() ? number : name;
}

// The pool is in ascending order of tickets, the order the formula counts positions in.
int DrawEngine::TakeTicket() {
    if (!picks_) {
        // A pool nobody pressed for (a draw of an older journal restored): picks from a seed
        // of its own, which nothing records.
        picks_.emplace(services_.SystemRandom(kSeedBytes), "", "");
    }
    const auto i = static_cast<std::ptrdiff_t>(picks_->Next(state_.pool.size()));
    const int ticket = state_.pool[static_cast<std::size_t>(i)];
    state_.pool.erase(state_.pool.begin() + i);
    return ticket;
}

std::string ProofCodeText(int count, std::string_view fingerprint, std::string_view commitment,
                          std::string_view outsideUtf8) {
    return "LUCKYDRAW-PROOF/1\nN=" + std::to_string(count) + "\nFP=" + ToHex(fingerprint) +
           "\nC=" + ToHex(commitment) + "\nOUT=" + std::string(outsideUtf8);
}

void DrawEngine::NewSeed() {
    nextSeed_ = services_.SystemRandom(kSeedBytes);
    outside_.clear();
}

void DrawEngine::ShowProof() {
    if (nextSeed_.size() != kSeedBytes) {
        NewSeed();
    }
    const auto lines = SplitLines(model_.Caption(ParticipantBox()));
    const int count = static_cast<int>(lines.size());
    const std::string fingerprint = ListFingerprint(lines);
    const std::string commitment = Commitment(nextSeed_);
    // The whole value is in the code; a long one is cut on the panel.
    std::string outside = GbkToUtf8(outside_);
    for (std::size_t i = 0, shown = 0; i < outside.size(); ++shown) {
        const auto c = static_cast<unsigned char>(outside[i]);
        const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (shown == 18 && i + len < outside.size()) {
            outside = outside.substr(0, i) + "…";
            break;
        }
        i += len;
    }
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
    model_.Move(ProofFrame(), std::max(0, stage.width - frame.width - 16),
                std::max(0, stage.height - frame.height - 16));
    model_.SetVisible(ProofFrame(), true);
    model_.SetDisabled(OutsideValueItem(), false);
    proofShown_ = true;
}

void DrawEngine::HideProof() {
    proofShown_ = false;
    model_.SetVisible(ProofFrame(), false);
    model_.SetDisabled(OutsideValueItem(), true);
}

void DrawEngine::Changed(const ControlRef& ref, Prop prop) {
    if (proofShown_ && prop == Prop::Caption && ref == ParticipantBox()) {
        ShowProof();
    }
}

JournalRecord DrawEngine::StartProof(const std::vector<std::string>& lines) {
    if (nextSeed_.size() != kSeedBytes) {
        NewSeed();
    }
    const std::string fingerprint = ListFingerprint(lines);
    picks_.emplace(nextSeed_, GbkToUtf8(outside_), fingerprint);
    JournalRecord proof;
    proof.kind = RecordKind::Proof;
    proof.draw = state_.draw;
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
    const auto tooLate = [this] { return !proofShown_ || state_.stage != 0 || state_.busy > 0; };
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
        const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        if (characters > kOutsideValueMax) {
            services_.MessageBox("外部值最多 "_gbk + NumberToText(kOutsideValueMax) +
                                     " 个字符，这个有 "_gbk + NumberToText(characters) +
                                     " 个。请重新输入。"_gbk,
                                 kIconError, "外部值"_gbk);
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

void DrawEngine::DrawWinner(const ControlRef& drumLabel) {
    if (state_.pool.empty()) {
        return;
    }
    model_.SetCaption(drumLabel, ShownText(TakeTicket()));
}

void DrawEngine::RollTick(int slot) {
    const int count = static_cast<int>(state_.pool.size());
    if (count == 0) {
        return;  // nothing to show; the label keeps its text
    }
    const int low = std::clamp(state_.rollLowerBound, 1, count);
    const int first = services_.RollRng().Between(low, count);
    // The same name on two drums at once looks like a double win to the hall: take the
    // next entry that no other drum shows, looking a little way only (a list of namesakes
    // may have none).
    const auto shownElsewhere = [&](const std::string& text) {
        for (int k = 1; k <= 5; ++k) {
            if (k != slot && model_.Caption(DrumLabel(k)) == text) {
                return true;
            }
        }
        return false;
    };
    const int span = count - low + 1;
    std::string text = ShownText(state_.pool[static_cast<std::size_t>(first - 1)]);
    for (int step = 1; step < std::min(span, 16) && shownElsewhere(text); ++step) {
        const int i = low + (first - low + step) % span;
        text = ShownText(state_.pool[static_cast<std::size_t>(i - 1)]);
    }
    model_.SetCaption(DrumLabel(slot), text);
}

void DrawEngine::RollSequence() {
    auto setAll = [this](int period) {
        for (int k = 1; k <= kDrums; ++k) {
            model_.SetPeriod(RollTimer(k), period);
        }
    };
    setAll(100);
    services_.Delay(2500);
    for (int i = 0; i <= 5; ++i) {
        setAll(150 + 50 * i);
        services_.Delay(1500 - 100 * i);
    }
    setAll(0);
}

void DrawEngine::TakeRosterAtStart() {
    const auto lines = SplitLines(model_.Caption(ParticipantBox()));
    TakeRoster(lines);
    const int n = static_cast<int>(lines.size());
    if (n <= 35) {
        return;
    }
    show_.Notice(RosterSummary(lines));
    model_.SetCaption(ParticipantCount(), NumberToText(n));
    state_.rollLowerBound = 1;
    BuildPool(n);
}

std::optional<std::vector<std::string>> DrawEngine::CheckedLines() {
    const ControlRef box = ParticipantBox();
    auto lines = SplitLines(model_.Caption(box));
    switch (AskAboutList(services_, lines, true, &show_)) {
        case ListChoice::Cancel:
            return std::nullopt;
        case ListChoice::Renumber:
            model_.SetCaption(box, Renumber(lines));
            lines = SplitLines(model_.Caption(box));
            break;
        case ListChoice::Keep:
            break;
    }
    return lines;
}

void DrawEngine::StartSound(Sound sound, bool loop) {
    services_.PlaySound(model_.Caption(SoundBox(sound)), loop);
}

namespace {

// Counts a press or a redraw as running for as long as it is in scope.
class Busy {
  public:
    explicit Busy(int& count) : count_(count) { ++count_; }
    ~Busy() { --count_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    int& count_;
};

std::string PlanText(const PrizePlan& plan) {
    return std::to_string(plan.first) + "/" + std::to_string(plan.second) + "/" +
           std::to_string(plan.third);
}

}  // namespace

int DrawEngine::TargetStage() const {
    int s = state_.stage;
    if (state_.plan.third == 15 && s == 2) {
        s = 3;
    }
    if (state_.plan.second == 5 && s == 4) {
        s = 5;
    }
    return s + 1;
}

void DrawEngine::Press() {
    const ControlRef button = StartButton();
    if (state_.stage >= 8) {
        return;
    }
    Busy busy(state_.busy);
    show_.ClearNotice();
    if (state_.stage == 0) {
        if (model_.Caption(ParticipantBox()).find_first_not_of("\r\n") == std::string::npos) {
            show_.Notice(
                "还没有导入抽奖名单。\n请把鼠标移到屏幕最上方，点“设  置”，"
                "在配置窗口中点“导入txt抽奖人”选择名单文件。"_gbk);
            return;
        }
        const auto checked = CheckedLines();
        if (!checked) {
            return;
        }
        const std::vector<std::string>& lines = *checked;
        const int n = static_cast<int>(lines.size());
        if (!(n - (state_.plan.Total() + 4) > 0.0000001)) {
            show_.Notice("对不起！您的中奖数大于摇号人数，无法进行摇号！"_gbk);
            return;
        }
        show_.AddNotice(RosterSummary(lines, "摇号"));
        model_.SetCaption(ParticipantCount(), NumberToText(n));
        state_.rollLowerBound = 1;
        TakeRoster(lines);
        BuildPool(n);
        state_.boardTickets.clear();
        state_.draw = journal_.StartDraw();
        JournalRecord build;
        build.kind = RecordKind::Build;
        build.draw = state_.draw;
        build.count = n;
        build.plan = PlanText(state_.plan);
        build.mode = state_.mode == DisplayMode::Name ? "姓名"_gbk : "序号"_gbk;
        const std::string& text = model_.Caption(ParticipantBox());
        build.sha256 = Sha256Hex(text);
        journal_.KeepList(text);
        // The seed is on the disk with its commitment before any pick.
        journal_.Append({build, StartProof(lines)});
        HideProof();
    } else if (state_.pool.empty()) {
        show_.Notice("抽奖人已全部抽完，奖项数超过了抽奖人数，请重置后重新抽奖！"_gbk);
        return;
    }

    model_.SetDisabled(button, true);
    if (state_.stage == 0) {
        StartSound(Sound::Start, false);
        services_.Sleep(3000);
    }
    model_.SetCaption(button, "正在抽奖中、、、"_gbk);
    services_.StopAllSounds();
    StartSound(Sound::Rolling, false);

    for (int k = 1; k <= 5; ++k) {
        RollTick(k);
    }
    RollSequence();
    if (state_.stage >= 8) {
        // After a reset during the roll, presses clicked meanwhile have drawn a whole new
        // draw to its end: nothing is left for this one.
        return;
    }

    // Final picks. Counts outside the eight plans still pick; a pool that runs dry leaves
    // the remaining labels empty rather than showing a stale rolling ticket. Every pick is
    // in the journal, on the disk, before anyone sees it.
    const int target = TargetStage();
    const std::vector<ControlRef> targetSlots =
        target <= 7 ? StageSlots(target) : std::vector<ControlRef>{SpecialPrizeSlot()};
    const bool threeFirstPrizes = state_.plan.first == 3 && state_.stage == 6;
    std::vector<int> tickets(5, 0);
    std::vector<std::string> shown(5);
    std::vector<JournalRecord> picks;
    for (std::size_t k = 0; k < 5; ++k) {
        if ((threeFirstPrizes && (k == 0 || k == 4)) || state_.pool.empty()) {
            continue;
        }
        tickets[k] = TakeTicket();
        shown[k] = ShownText(tickets[k]);
        JournalRecord pick;
        pick.kind = RecordKind::Pick;
        pick.draw = state_.draw;
        pick.stage = target;
        pick.slot = k < targetSlots.size() ? targetSlots[k].control : std::string();
        pick.ticket = tickets[k];
        pick.shown = shown[k];
        picks.push_back(std::move(pick));
    }
    journal_.Append(std::move(picks));
    for (int k = 1; k <= 5; ++k) {
        model_.SetCaption(DrumLabel(k), shown[static_cast<std::size_t>(k - 1)]);
    }

    state_.stage = target - 1;

    // This press's own copy: a press nested in a pause of RunStage draws into the drums anew.
    std::vector<std::string> results;
    for (int k = 1; k <= kDrums; ++k) {
        results.push_back(model_.Caption(DrumLabel(k)));
    }
    services_.StopAllSounds();
    StartSound(Sound::End, false);

    const int s = ++state_.stage;
    if (proofShown_) {
        // A reset while this press rolled showed the next draw's commitment; this press
        // went on with the draw before, which the next press continues.
        HideProof();
    }
    if (s >= 1 && s <= 7) {
        RunStage(s, tickets, results);
    } else if (s == 8) {
        for (int k = 1; k <= 5; ++k) {
            model_.SetVisible(DrumLabel(k), false);
        }
        // The evening ends on the winner, big, until the next key of the presenter.
        show_.Spotlight(StagePrize(8), {model_.Caption(DrumLabel(1))});
        model_.SetCaption(SpecialPrizeSlot(), model_.Caption(DrumLabel(1)));
        state_.boardTickets[SpecialPrizeSlot().control] = tickets[0];
        JournalRecord end;
        end.kind = RecordKind::End;
        end.draw = state_.draw;
        journal_.Append({end});
        model_.SetCaption(button, "抽奖结束"_gbk);
        model_.SetDisabled(button, true);
        StartSound(Sound::Award, true);
        show_.Notice("抽奖活动已经结束，谢谢您的参加，如果想重新抽奖，请重置内容"_gbk);
        model_.SetDisabled(button, true);
    }
    if (state_.stage != 8) {
        // After a reset during this press the next press starts a new draw: say so.
        model_.SetCaption(button, state_.stage == 0 ? "开始抽奖"_gbk : "继续抽奖"_gbk);
        model_.SetDisabled(button, false);
    }
}

void DrawEngine::RunStage(int stage, const std::vector<int>& tickets,
                          const std::vector<std::string>& results) {
    const StagePauses p = PausesOf(stage);
    const std::vector<ControlRef> slots = StageSlots(stage);
    const int resets = state_.resets;
    // The prize's last press: its winners big on the stage, to the award, before the board.
    const bool last = p.message != nullptr;
    if (last) {
        show_.Spotlight(StagePrize(stage), results);
        StartSound(Sound::Award, false);
    }
    if (const int hold = last ? kSpotlightMs : p.before; hold > 0) {
        services_.Delay(hold);
    }
    if (state_.resets != resets) {
        // A reset during the pause has cleared the board for a new draw; copying now would
        // leave these winners on it beside the new draw's.
        return;
    }
    if (last) {
        show_.ClearSpotlight(true);
    }
    for (std::size_t k = 0; k < 5; ++k) {
        model_.SetCaption(slots[k], results[k]);
        if (tickets[k] > 0) {
            state_.boardTickets[slots[k].control] = tickets[k];
        } else {
            state_.boardTickets.erase(slots[k].control);
        }
    }
    if (last) {
        show_.Notice(Utf8ToGbk(p.message));
        model_.SetCaption(StartButton(), "继续抽奖"_gbk);
        model_.SetDisabled(StartButton(), false);
        services_.Delay(p.after);
    }
}

void DrawEngine::NextKey() {
    show_.ClearNotice();
    if (state_.busy == 0 && state_.stage >= 8) {
        show_.ClearSpotlight(false);
    }
}

void DrawEngine::Reset() {
    // Winners on the board, or a press under way whose picks the hall may have seen.
    if (!state_.boardTickets.empty() || state_.busy > 0) {
        const std::string what =
            state_.boardTickets.empty()
                ? "正在抽奖中。"_gbk
                : "奖池名单上已有 "_gbk +
                      NumberToText(static_cast<long long>(state_.boardTickets.size())) +
                      " 位中奖者。"_gbk;
        if (services_.Ask(what + "确定要清空名单、开始新一次抽奖吗？\r\n"
                                 "清空的名单仍保存在抽奖记录中。"_gbk,
                          {"清空"_gbk, "取消"_gbk}, 1, "确认重置"_gbk) != 0) {
            return;
        }
    }
    // A reset of a board with nothing on it and no press under way has nothing to record.
    if (state_.draw > 0 && (!state_.boardTickets.empty() || state_.busy > 0 || state_.stage > 0)) {
        JournalRecord reset;
        reset.kind = RecordKind::Reset;
        reset.draw = state_.draw;
        for (const auto& [slot, ticket] : state_.boardTickets) {
            reset.board.emplace_back(slot, model_.Caption(Main(slot.c_str())));
        }
        journal_.Append({reset});
    }
    state_.boardTickets.clear();
    state_.stage = 0;
    ++state_.resets;
    show_.ClearSpotlight(false);
    model_.SetDisabled(StartButton(), false);
    for (const ControlRef& slot : BoardSlots()) {
        model_.SetCaption(slot, "待抽奖"_gbk);
    }
    for (int k = 1; k <= 5; ++k) {
        model_.SetCaption(DrumLabel(k), "祝君中奖"_gbk);
    }
    model_.SetCaption(StartButton(), "开始抽奖"_gbk);
    for (int k = 1; k <= 5; ++k) {
        model_.SetVisible(DrumLabel(k), true);
    }
    NewSeed();
    ShowProof();
    show_.Notice("重置完毕,请点击生成"_gbk);
}

void DrawEngine::ReadyForANewDraw() {
    NewSeed();
    ShowProof();
}

void DrawEngine::OfferRestore() {
    const RecoveryCheck check = FindUnfinished(journal_.Open());
    const auto refuse = [this](const std::string& why) {
        services_.MessageBox("无法恢复：抽奖记录已损坏（"_gbk + why + "）。\r\n抽奖记录 "_gbk +
                                 journal_.Path() + " 保持原样，现在从头开始。"_gbk,
                             kIconError, "恢复抽奖"_gbk);
    };
    if (!check.refused.empty()) {
        refuse(check.refused);
        return;
    }
    if (!check.draw) {
        return;
    }
    const UnfinishedDraw& unfinished = *check.draw;
    // The draw's list, as far as it is here: the box, or the draw's own copy of it.
    const ControlRef box = ParticipantBox();
    const std::string kept = journal_.KeptList();
    const std::string& list =
        Sha256Hex(model_.Caption(box)) == unfinished.sha256 ? model_.Caption(box) : kept;
    if (Sha256Hex(list) == unfinished.sha256) {
        const auto count = static_cast<long long>(SplitLines(list).size());
        if (count != unfinished.count) {
            refuse("记录的人数 "_gbk + NumberToText(unfinished.count) + " 与名单的 "_gbk +
                   NumberToText(count) + " 人不符"_gbk);
            return;
        }
    }
    std::string text =
        "上次的抽奖（第"_gbk + NumberToText(unfinished.draw) + "次，已抽出 "_gbk +
        NumberToText(static_cast<long long>(unfinished.board.size())) +
        " 位中奖者）没有正常结束，可能是程序意外退出。\r\n是否恢复？恢复后奖池名单和奖池"
        "都和退出前一样，可以接着抽奖；不恢复则从头开始，该次抽奖记为放弃。"_gbk;
    if (unfinished.droppedPicks > 0) {
        text += "\r\n\r\n注意：最后一轮（"_gbk + StagePrize(unfinished.droppedStage) +
                "）只有 "_gbk + NumberToText(unfinished.droppedPicks) +
                " 位中奖者写进了抽奖记录（程序是在写入时中断的），这一轮没有完整记录下来。"
                "恢复后这一轮重新抽取。"_gbk;
    }
    if (services_.Ask(text, {"恢复"_gbk, "不恢复"_gbk}, 0, "恢复抽奖"_gbk) != 0) {
        JournalRecord abandon;
        abandon.kind = RecordKind::Abandon;
        abandon.draw = unfinished.draw;
        journal_.Append({abandon});
        return;
    }
    if (Sha256Hex(model_.Caption(box)) != unfinished.sha256) {
        // Renumbered or edited in the box and not saved: the draw's own copy of its list.
        if (Sha256Hex(kept) == unfinished.sha256) {
            model_.SetCaption(box, kept);
            services_.MessageBox(
                "现在的名单和那次抽奖时的不一样（可能抽奖时自动编号或修改过而没有保存）。\r\n"
                "已换回那次抽奖时的名单，它保存在 "_gbk +
                    journal_.ListPath() + "。"_gbk,
                kIconInformation, "恢复抽奖"_gbk);
        }
    }
    if (Sha256Hex(model_.Caption(box)) != unfinished.sha256) {
        services_.MessageBox(
            "无法恢复：抽奖名单和那次抽奖时的名单不一样了（可能已重新导入或修改）。\r\n"
            "请导入当时的名单后重新启动程序再恢复；什么都没有改动。"_gbk,
            kIconError, "恢复抽奖"_gbk);
        return;
    }
    // Picks of a press cut short go from the file too: the press is drawn again.
    if (unfinished.droppedPicks > 0 &&
        !journal_.DropLast(static_cast<std::size_t>(unfinished.droppedPicks))) {
        services_.MessageBox(
            "无法恢复：抽奖记录 "_gbk + journal_.Path() +
                " 无法写入（磁盘已满或没有写入权限），中断的那一轮无法从记录中去掉。"
                "\r\n请腾出空间后重新启动程序再恢复；什么都没有改动。"_gbk,
            kIconError, "恢复抽奖"_gbk);
        return;
    }
    Restore(unfinished, SplitLines(model_.Caption(box)));
}

void DrawEngine::Restore(const UnfinishedDraw& draw, const std::vector<std::string>& lines) {
    TakeRoster(lines);
    state_.pool = RestoredPool(draw);
    // The generator goes on where the journal's picks left it.
    picks_.reset();
    if (draw.proof) {
        const auto seed = FromHex(draw.proof->seed);
        const auto fingerprint = FromHex(draw.proof->fingerprint);
        if (seed && fingerprint) {
            picks_.emplace(*seed, GbkToUtf8(draw.proof->outside), *fingerprint);
            picks_->SkipPicks(draw.drawn.size(), static_cast<std::size_t>(draw.count));
        }
    }
    HideProof();
    state_.rollLowerBound = 1;
    model_.SetCaption(ParticipantCount(), NumberToText(draw.count));
    state_.boardTickets.clear();
    for (const auto& [slot, pick] : draw.board) {
        model_.SetCaption(Main(slot.c_str()), pick.second);
        state_.boardTickets[slot] = pick.first;
    }
    state_.draw = draw.draw;
    state_.stage = draw.stage;
    const ControlRef button = StartButton();
    if (state_.stage == 8) {
        for (int k = 1; k <= 5; ++k) {
            model_.SetVisible(DrumLabel(k), false);
        }
        model_.SetCaption(button, "抽奖结束"_gbk);
        model_.SetDisabled(button, true);
        JournalRecord end;
        end.kind = RecordKind::End;
        end.draw = draw.draw;
        journal_.Append({end});
    } else {
        model_.SetCaption(button, "继续抽奖"_gbk);
        model_.SetDisabled(button, false);
    }
}

void DrawEngine::Redraw(const std::string& slot) {
    const auto held = state_.boardTickets.find(slot);
    if (held == state_.boardTickets.end() || held->second <= 0) {
        return;  // nobody won there
    }
    if (state_.busy > 0) {
        return;  // a box now would hold up the press in front of the hall
    }
    if (state_.pool.empty()) {
        show_.Notice("奖池里已经没有可以补抽的人了。"_gbk);
        return;
    }
    const ControlRef label = Main(slot.c_str());
    const std::string old = model_.Caption(label);
    if (services_.Ask(SlotTitle(slot) + "的中奖者“"_gbk + old +
                          "”不在场，要为这个奖位重新抽取一位吗？\r\n"
                          "重新抽取后，“"_gbk +
                          old + "”不再参加本次抽奖。"_gbk,
                      {"重新抽取"_gbk, "取消"_gbk}, 1, "补抽"_gbk) != 0) {
        return;
    }
    Busy busy(state_.busy);
    const ControlRef button = StartButton();
    const bool wasDisabled = model_.Disabled(button);
    model_.SetDisabled(button, true);
    const int resets = state_.resets;
    services_.StopAllSounds();
    StartSound(Sound::Rolling, false);
    // A short roll, big on the stage and in the slot, from the rolling display's own
    // generator.
    show_.ClearNotice();
    show_.Spotlight(SlotTitle(slot), {old});
    for (int i = 0; i < 20 && state_.resets == resets; ++i) {
        const int count = static_cast<int>(state_.pool.size());
        const int at = services_.RollRng().Between(1, count);
        const std::string rolled = ShownText(state_.pool[static_cast<std::size_t>(at - 1)]);
        model_.SetCaption(label, rolled);
        model_.SetCaption(SpotlightNames(), rolled);
        services_.Delay(100);
    }
    if (state_.resets != resets) {
        return;  // the board was cleared meanwhile: nothing to replace
    }
    JournalRecord redraw;
    redraw.kind = RecordKind::Redraw;
    redraw.draw = state_.draw;
    redraw.stage = state_.stage;
    redraw.slot = slot;
    redraw.oldTicket = held->second;
    redraw.oldShown = old;
    redraw.ticket = TakeTicket();
    redraw.shown = ShownText(redraw.ticket);
    journal_.Append({redraw});
    model_.SetCaption(label, redraw.shown);
    state_.boardTickets[slot] = redraw.ticket;
    // The drums still show the last round: the one that showed the absent winner shows the
    // new one.
    const auto round = StageSlots(state_.stage);
    for (std::size_t k = 0; k < round.size(); ++k) {
        if (round[k].control == slot) {
            model_.SetCaption(DrumLabel(static_cast<int>(k) + 1), redraw.shown);
        }
    }
    services_.StopAllSounds();
    StartSound(Sound::End, false);
    show_.Spotlight(SlotTitle(slot), {redraw.shown});
    StartSound(Sound::Award, state_.stage >= 8);
    services_.Delay(kSpotlightMs);
    // A new special-prize winner at the end of the draw stays, as the first one did.
    if (state_.resets == resets && !(state_.stage >= 8 && slot == SpecialPrizeSlot().control)) {
        show_.ClearSpotlight(state_.stage < 8);
    }
    model_.SetDisabled(button, wasDisabled);
}

}  // namespace lottery
