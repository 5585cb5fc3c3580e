#include "engine/DrawEngine.h"

#include "engine/Roster.h"
#include "lists/RosterLines.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

const char* const kDrums[] = {"透明标签1", "透明标签2", "透明标签3", "透明标签4", "透明标签5"};
const char* const kTimers[] = {"摇号1", "摇号2", "摇号3", "摇号4", "摇号5"};

ControlRef Drum(int slot) {
    return Main(kDrums[slot - 1]);
}

std::vector<ControlRef> Slots(const char* prefix, int first) {
    std::vector<ControlRef> slots;
    for (int k = 0; k < 5; ++k) {
        slots.push_back({kMainWindow, std::string(prefix) + std::to_string(first + k)});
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
            return Slots("三等奖", 1);
        case 2:
            return Slots("三等奖", 6);
        case 3:
            return Slots("三等奖", 11);
        case 4:
            return Slots("三等奖", 16);
        case 5:
            return Slots("二等奖", 1);
        case 6:
            return Slots("二等奖", 6);
        case 7:
            return Slots("一等奖", 1);
        default:
            return {};
    }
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
    : model_(model), services_(services), state_(state) {}

void DrawEngine::Connect() {
    model_.On(Main("超级按钮5"), Event::Click, [this] { Press(); });
    model_.On(Main("超级按钮9"), Event::Click, [this] { Reset(); });
    for (int k = 1; k <= 5; ++k) {
        model_.On(Main(kTimers[k - 1]), Event::Tick, [this, k] { RollTick(k); });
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

void DrawEngine::DrawWinner(const ControlRef& drumLabel) {
    const int count = static_cast<int>(state_.pool.size());
    if (count == 0) {
        return;
    }
    const int i = services_.Rng().Between(1, count);
    const int ticket = state_.pool[static_cast<std::size_t>(i - 1)];
    // Out of the pool before anyone hears of it.
    state_.pool.erase(state_.pool.begin() + (i - 1));
    model_.SetCaption(drumLabel, ShownText(ticket));
}

void DrawEngine::RollTick(int slot) {
    const int count = static_cast<int>(state_.pool.size());
    if (count == 0) {
        return;  // nothing to show; the label keeps its text
    }
    const int i = services_.RollRng().Between(std::max(state_.rollLowerBound, 1), count);
    model_.SetCaption(Drum(slot), ShownText(state_.pool[static_cast<std::size_t>(i - 1)]));
}

void DrawEngine::RollSequence() {
    auto setAll = [this](int period) {
        for (const char* timer : kTimers) {
            model_.SetPeriod(Main(timer), period);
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
    const auto lines = SplitLines(model_.Caption(Config("编辑框1")));
    TakeRoster(lines);
    const int n = static_cast<int>(lines.size());
    if (n <= 35) {
        return;
    }
    ShowRosterSummary(services_, lines);
    model_.SetCaption(Config("编辑人数"), NumberToText(n));
    state_.rollLowerBound = 1;
    BuildPool(n);
}

std::optional<std::vector<std::string>> DrawEngine::CheckedLines() {
    const ControlRef box = Config("编辑框1");
    auto lines = SplitLines(model_.Caption(box));
    switch (AskAboutList(services_, lines, true)) {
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

void DrawEngine::StartSound(const char* box, bool loop) {
    services_.PlaySound(model_.Caption(Config(box)), loop);
}

void DrawEngine::Press() {
    const ControlRef button = Main("超级按钮5");
    if (state_.stage >= 8) {
        return;
    }
    if (state_.stage == 0) {
        const auto checked = CheckedLines();
        if (!checked) {
            return;
        }
        const std::vector<std::string>& lines = *checked;
        const int n = static_cast<int>(lines.size());
        if (!(n - (state_.plan.Total() + 4) > 0.0000001)) {
            services_.MessageBox("对不起！您的中奖数大于摇号人数，无法进行摇号！"_gbk);
            return;
        }
        ShowRosterSummary(services_, lines, "摇号");
        model_.SetCaption(Config("编辑人数"), NumberToText(n));
        state_.rollLowerBound = 1;
        TakeRoster(lines);
        BuildPool(n);
    } else if (state_.pool.empty()) {
        services_.MessageBox("抽奖人已全部抽完，奖项数超过了抽奖人数，请重置后重新抽奖！"_gbk);
        return;
    }

    model_.SetDisabled(button, true);
    if (state_.stage == 0) {
        StartSound("开始抽奖", false);
        services_.Sleep(3000);
    }
    model_.SetCaption(button, "正在抽奖中、、、"_gbk);
    services_.StopAllSounds();
    StartSound("抽奖过程", false);

    for (int k = 1; k <= 5; ++k) {
        RollTick(k);
    }
    RollSequence();

    // Final picks. Counts outside the eight plans still pick; a pool that runs dry leaves
    // the remaining labels empty rather than showing a stale rolling ticket.
    const bool threeFirstPrizes = state_.plan.first == 3 && state_.stage == 6;
    for (int k = 1; k <= 5; ++k) {
        if ((threeFirstPrizes && (k == 1 || k == 5)) || state_.pool.empty()) {
            model_.SetCaption(Drum(k), "");
        } else {
            DrawWinner(Drum(k));
        }
    }

    if (state_.plan.third == 15 && state_.stage == 2) {
        state_.stage = 3;
    }
    if (state_.plan.second == 5 && state_.stage == 4) {
        state_.stage = 5;
    }

    state_.stageResults.clear();
    for (int k = 1; k <= 5; ++k) {
        state_.stageResults.push_back(model_.Caption(Drum(k)));
    }
    services_.StopAllSounds();
    StartSound("结束抽奖", false);

    const int s = ++state_.stage;
    if (s >= 1 && s <= 7) {
        RunStage(s);
    } else if (s == 8) {
        for (int k = 1; k <= 5; ++k) {
            model_.SetVisible(Drum(k), false);
        }
        model_.SetCaption(Main("特等奖1"), model_.Caption(Drum(1)));
        model_.SetCaption(button, "抽奖结束"_gbk);
        model_.SetDisabled(button, true);
        StartSound("颁奖声音", true);
        services_.MessageBox("抽奖活动已经结束，谢谢您的参加，如果想重新抽奖，请重置内容"_gbk);
        model_.SetDisabled(button, true);
    }
    if (state_.stage != 8) {
        // After a reset during this press the next press starts a new draw: say so.
        model_.SetCaption(button, state_.stage == 0 ? "开始抽奖"_gbk : "继续抽奖"_gbk);
        model_.SetDisabled(button, false);
    }
}

void DrawEngine::RunStage(int stage) {
    const StagePauses p = PausesOf(stage);
    state_.slotList = StageSlots(stage);
    // Local copies: a press nested in the pause refills the shared lists.
    const std::vector<ControlRef> slots = state_.slotList;
    const std::vector<std::string> results = state_.stageResults;
    const int resets = state_.resets;
    if (p.before > 0) {
        services_.Delay(p.before);
    }
    if (state_.resets != resets) {
        // A reset during the pause has cleared the board for a new draw; copying now would
        // leave these winners on it beside the new draw's.
        return;
    }
    for (std::size_t k = 0; k < 5; ++k) {
        model_.SetCaption(slots[k], results[k]);
    }
    if (p.message != nullptr) {
        services_.MessageBox(Utf8ToGbk(p.message));
        model_.SetCaption(Main("超级按钮5"), "继续抽奖"_gbk);
        model_.SetDisabled(Main("超级按钮5"), false);
        services_.Delay(p.after);
    }
}

void DrawEngine::Reset() {
    state_.stage = 0;
    ++state_.resets;
    services_.MessageBox("重置完毕,请点击生成"_gbk);
    model_.SetDisabled(Main("超级按钮5"), false);
    for (int stage = 1; stage <= 7; ++stage) {
        for (const ControlRef& slot : StageSlots(stage)) {
            model_.SetCaption(slot, "待抽奖"_gbk);
        }
    }
    model_.SetCaption(Main("特等奖1"), "待抽奖"_gbk);
    for (int k = 1; k <= 5; ++k) {
        model_.SetCaption(Drum(k), "祝君中奖"_gbk);
    }
    model_.SetCaption(Main("超级按钮5"), "开始抽奖"_gbk);
    for (int k = 1; k <= 5; ++k) {
        model_.SetVisible(Drum(k), true);
    }
}

}  // namespace lottery
