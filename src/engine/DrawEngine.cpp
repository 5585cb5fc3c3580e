#include "engine/DrawEngine.h"

#include <algorithm>

#include "designs/Controls.h"
#include "lists/ListQuestions.h"
#include "lists/RosterLines.h"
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
    std::string notice;
    const ListChoice choice = AskAboutList(services_, lines, true, &notice);
    if (!notice.empty()) {
        show_.AddNotice(notice);
    }
    switch (choice) {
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
