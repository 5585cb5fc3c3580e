#include "engine/DrawEngine.h"

#include <algorithm>
#include <utility>

#include "designs/Controls.h"
#include "engine/Evening.h"
#include "lists/ListQuestions.h"
#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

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

DrawEngine::DrawEngine(Model& model, Services& services, DrawSession& session)
    : model_(model),
      services_(services),
      session_(session),
      journal_(services),
      show_(model),
      board_(model, session) {
    for (int k = 1; k <= kDrums; ++k) {
        rollers_.push_back(DrumLabel(k));
    }
}

DrawEngine::~DrawEngine() {
    model_.RemoveObserver(this);
}

void DrawEngine::Connect() {
    model_.AddObserver(this);
    model_.On(OutsideValueItem(), Event::Selected, [this] { EnterOutsideValue(); });
    model_.On(ExtraPrizeItem(), Event::Selected, [this] { ExtraPrize(); });
    model_.On(StartButton(), Event::Click, [this] { Press(); });
    model_.On(ResetButton(), Event::Click, [this] { Reset(); });
    model_.On(MainWindowRef(), Event::NextKey, [this] { NextKey(); });
    model_.On(MainWindowRef(), Event::BackKey, [this] { BackKey(); });
    model_.On(RedrawItem(), Event::Selected, [this] { RedrawNamed(); });
    for (int k = 1; k <= 5; ++k) {
        model_.On(RollTimer(k), Event::Tick, [this, k] { RollTick(k); });
    }
    for (const ControlRef& slot : BoardSlots()) {
        model_.On(slot, Event::DoubleClick, [this, name = slot.control] { Redraw(name); });
    }
    for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
        model_.On(BoardCellLabel(k), Event::DoubleClick, [this, k] {
            if (const std::optional<std::string> slot = board_.SlotOfCell(k)) {
                Redraw(*slot);
            }
        });
    }
}

void DrawEngine::BuildPool(int count) {
    session_.FillPool(count);
}

std::string DrawEngine::FindName(std::string_view ticket) const {
    const long long k = TextToInteger(ticket);
    return k < 1 || k > static_cast<long long>(session_.people.size())
               ? std::string()
               : session_.NameOf(static_cast<int>(k));
}

void DrawEngine::TakeRoster(const std::vector<std::string>& lines) {
    session_.TakeList(lines);
}

Random& DrawEngine::Picks() {
    if (!picks_) {
        picks_.emplace(services_.SystemRandom(kSeedBytes), "", "");
    }
    return *picks_;
}

void DrawEngine::DrawWinner(const ControlRef& drumLabel) {
    if (session_.pool.empty()) {
        return;
    }
    model_.SetCaption(drumLabel, session_.Shown(PickOne(session_, Picks())));
}

void DrawEngine::RollTick(int timer) {
    for (std::size_t i = static_cast<std::size_t>(timer - 1); i < rollers_.size(); i += kDrums) {
        RollInto(i);
    }
}

void DrawEngine::RollInto(std::size_t roller) {
    const int count = static_cast<int>(session_.pool.size());
    if (count == 0) {
        return;  // nothing to show; the label keeps its text
    }
    const int low = std::clamp(session_.rollLowerBound, 1, count);
    const int first = services_.RollRng().Between(low, count);
    // The same name on two drums at once looks like a double win to the hall: take the
    // next entry that no other drum shows, looking a little way only (a list of namesakes
    // may have none).
    const auto shownElsewhere = [&](const std::string& text) {
        for (std::size_t k = 0; k < rollers_.size(); ++k) {
            if (k != roller && model_.Caption(rollers_[k]) == text) {
                return true;
            }
        }
        return false;
    };
    const int span = count - low + 1;
    std::string text = session_.Shown(session_.pool[static_cast<std::size_t>(first - 1)]);
    for (int step = 1; step < std::min(span, 16) && shownElsewhere(text); ++step) {
        const int i = low + (first - low + step) % span;
        text = session_.Shown(session_.pool[static_cast<std::size_t>(i - 1)]);
    }
    model_.SetCaption(rollers_[roller], text);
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

void DrawEngine::UseFiveDrums() {
    rollers_.clear();
    for (int k = 1; k <= kDrums; ++k) {
        rollers_.push_back(DrumLabel(k));
    }
    board_.DrumsBack();
    show_.Replace();
}

void DrawEngine::ShowRollers() {
    for (const ControlRef& roller : rollers_) {
        model_.SetVisible(roller, true);
    }
    show_.Replace();
}

void DrawEngine::ShowBoard() {
    board_.Show();
}

void DrawEngine::TakeRosterAtStart() {
    board_.Show();
    if (!session_.programmeFault.empty()) {
        show_.AddNotice(session_.programmeFault +
                        "\n这次按配置窗口中的一、二、三等奖人数抽奖。"_gbk);
        session_.programmeFault.clear();
    }
    const auto& lines = session_.Lines(model_.Caption(ParticipantBox()));
    const int n = static_cast<int>(lines.size());
    // The list's own count, not the one the settings file was shipped with.
    model_.SetCaption(ParticipantCount(), NumberToText(n));
    if (n <= 35) {
        return;
    }
    show_.AddNotice("本次抽奖共 "_gbk + NumberToText(n) + " 人参加。"_gbk);
    session_.rollLowerBound = 1;
    BuildPool(n);
}

void DrawEngine::StageShown() {
    TakeRoster(session_.Lines(model_.Caption(ParticipantBox())));
    // A programme's board is as wide as the list's longest name: laid out now that the
    // people are known, so that it stays as it is at the first press.
    board_.Show();
    show_.Replace();
    OfferRestore();
    // Nothing reads them again before the first press, which splits the list anew.
    session_.ForgetLines();
}

const std::vector<std::string>* DrawEngine::CheckedLines() {
    const ControlRef box = ParticipantBox();
    const std::vector<std::string>& lines = session_.Lines(model_.Caption(box));
    const ListChoice choice = AskAboutList(services_, lines, true);
    switch (choice) {
        case ListChoice::Cancel:
            return nullptr;
        case ListChoice::Renumber:
            model_.SetCaption(box, Renumber(lines));
            return &session_.Lines(model_.Caption(box));
        case ListChoice::Keep:
            break;
    }
    return &lines;
}

void DrawEngine::StartSound(Sound sound, bool loop) {
    services_.PlaySound(model_.Caption(SoundBox(sound)), loop);
}

namespace {

// What the hall reads before the first press when tonight's winners stay out: how many,
// and whether the pool still fills every prize (`prizes` winners); empty when nobody does.
std::string EveningNotice(const Tonight& tonight, int remaining, int prizes) {
    std::string text;
    if (!tonight.tickets.empty()) {
        const auto won = static_cast<long long>(tonight.tickets.size() - tonight.absent);
        const auto absent = static_cast<long long>(tonight.absent);
        text = (won > 0 ? "今晚已中奖的 "_gbk + NumberToText(won) + " 位"_gbk : std::string()) +
               (won > 0 && absent > 0 ? "和"_gbk : std::string()) +
               (absent > 0 ? "补抽时不在场的 "_gbk + NumberToText(absent) + " 位"_gbk
                           : std::string()) +
               "不参加这次抽奖，奖池还有 "_gbk + NumberToText(remaining) + " 人。"_gbk;
    }
    if (remaining < prizes) {
        text += (text.empty() ? "" : "\n") + "奖项共 "_gbk + NumberToText(prizes) +
                " 个，比奖池的人数多：这次只抽出 "_gbk + NumberToText(remaining) +
                " 位中奖者。"_gbk;
    }
    return text;
}

std::string PlanText(const PrizePlan& plan) {
    return std::to_string(plan.first) + "/" + std::to_string(plan.second) + "/" +
           std::to_string(plan.third);
}

}  // namespace

void DrawEngine::AllTakePartAgain(long long lastDraw) {
    JournalRecord again;
    again.kind = RecordKind::Rejoin;
    again.draw = std::max(session_.draw, lastDraw);
    journal_.Append({again});
}

std::optional<Tonight> DrawEngine::TonightToLeaveOut() {
    const std::vector<JournalRecord> records = journal_.Read();
    const std::string& listText = model_.Caption(ParticipantBox());
    Tonight tonight = TonightsWinners(records, listText, journal_.KeptList());
    if (tonight.Count() == 0) {
        return tonight;
    }
    const std::string won = NumberToText(static_cast<long long>(tonight.Count()));
    if (const std::optional<std::string> then = EarlierEvening(records, services_.LocalTime())) {
        // The clock alone never ends an evening: the operator does.
        const int answer =
            services_.Ask("上一次抽奖是在 "_gbk + *then + "，不是今晚。那以来已有 "_gbk + won +
                              " 位中奖者。\r\n今晚是新的一场活动吗？"_gbk,
                          {"接着那一场，这 "_gbk + won + " 位不再参加"_gbk,
                           "新的一场，所有人重新参加"_gbk, "取消"_gbk},
                          0, "新的一场活动？"_gbk);
        if (answer == 1) {
            AllTakePartAgain(tonight.lastDraw);
            return Tonight{};
        }
        if (answer != 0) {
            return std::nullopt;
        }
    }
    if (!tonight.unmatched.empty()) {
        // Never let back in silently: the operator decides, before anyone is drawn.
        std::string names;
        for (std::size_t i = 0; i < tonight.unmatched.size() && i < 8; ++i) {
            names += (i > 0 ? "、"_gbk : "") + tonight.unmatched[i];
        }
        if (tonight.unmatched.size() > 8) {
            names += " 等"_gbk;
        }
        if (services_.Ask("名单换过，今晚有 "_gbk +
                              NumberToText(static_cast<long long>(tonight.unmatched.size())) +
                              " 位中奖者在现在的名单里认不出来（同名或没有工号）："_gbk + names +
                              "\r\n他们这次仍在奖池中。要先核对名单吗？"_gbk,
                          {"先核对名单"_gbk, "照常开始"_gbk}, 0, "认不出的中奖者"_gbk) != 1) {
            return std::nullopt;
        }
    }
    return tonight;
}

void DrawEngine::Press() {
    const ControlRef button = StartButton();
    if (std::exchange(keyTaken_, false) || session_.Over()) {
        return;
    }
    Busy busy(session_.busy);
    show_.ClearNotice();
    if (session_.stage == 0) {
        if (model_.Caption(ParticipantBox()).find_first_not_of("\r\n") == std::string::npos) {
            show_.Notice(
                "还没有导入抽奖名单。\n请把鼠标移到屏幕最上方，点“设  置”，"
                "在配置窗口中点“导入txt抽奖人”选择名单文件。"_gbk);
            return;
        }
        const std::vector<std::string>* checked = CheckedLines();
        if (checked == nullptr) {
            return;
        }
        const std::vector<std::string>& lines = *checked;
        const int n = static_cast<int>(lines.size());
        const PrizeProgramme programme = session_.Programme();
        if (session_.OnClassicBoard() && !(n - (session_.plan.Total() + 4) > 0.0000001)) {
            show_.Notice("对不起！您的中奖数大于摇号人数，无法进行摇号！"_gbk);
            return;
        }
        // Tonight's winners stay out, found before the list copy is replaced by this one.
        const std::optional<Tonight> found = TonightToLeaveOut();
        if (!found) {
            return;
        }
        const Tonight& tonight = *found;
        const int remaining = n - static_cast<int>(tonight.tickets.size());
        if (remaining <= 0) {
            show_.Notice("名单上的 "_gbk + NumberToText(n) +
                         " 人今晚都已中过奖，没有人可以再抽。\n要让所有人重新参加，请点“重  "
                         "置”并选择“所有人重新参加”。"_gbk);
            return;
        }
        if (std::string evening = EveningNotice(tonight, remaining, ProgrammeWinners(programme));
            !evening.empty()) {
            show_.AddNotice(evening);
        }
        model_.SetCaption(ParticipantCount(), NumberToText(n));
        session_.rollLowerBound = 1;
        TakeRoster(lines);
        BuildPool(n);
        LeaveOut(session_.pool, tonight.tickets);
        session_.ClearBoard();
        session_.draw = journal_.StartDraw();
        JournalRecord build;
        build.kind = RecordKind::Build;
        build.draw = session_.draw;
        build.count = n;
        build.plan = session_.programme ? ProgrammeRecord(programme) : PlanText(session_.plan);
        build.mode = session_.mode == DisplayMode::Name ? "姓名"_gbk : "序号"_gbk;
        const std::string& text = model_.Caption(ParticipantBox());
        build.sha256 = Sha256Hex(text);
        journal_.KeepList(text);
        // The seed is on the disk with its commitment before any pick, and so is who stays
        // out; a draw without exclusions is recorded as before.
        std::vector<JournalRecord> start = {build, StartProof(lines)};
        if (!tonight.tickets.empty()) {
            JournalRecord exclude;
            exclude.kind = RecordKind::Exclude;
            exclude.draw = session_.draw;
            exclude.excluded = tonight.tickets;
            start.push_back(std::move(exclude));
        }
        journal_.Append(std::move(start));
        HideProof();
    } else if (session_.pool.empty()) {
        show_.Notice("抽奖人已全部抽完，奖项数超过了抽奖人数，请重置后重新抽奖！"_gbk);
        return;
    }

    model_.SetDisabled(button, true);
    if (session_.stage == 0) {
        StartSound(Sound::Start, false);
        services_.Sleep(3000);
    }
    if (!session_.OnClassicBoard()) {
        PressProgramme();
        return;
    }
    // The five drums roll again after a prize added on the night rolled fewer or a grid.
    UseFiveDrums();
    model_.SetCaption(button, "正在抽奖中、、、"_gbk);
    services_.StopAllSounds();
    StartSound(Sound::Rolling, false);

    for (int k = 1; k <= kDrums; ++k) {
        RollTick(k);
    }
    RollSequence();
    if (session_.stage >= 8) {
        // After a reset during the roll, presses clicked meanwhile have drawn a whole new
        // draw to its end: nothing is left for this one.
        return;
    }

    // Final picks. Counts outside the eight plans still pick; a pool that runs dry leaves
    // the remaining labels empty rather than showing a stale rolling ticket. Every pick is
    // in the journal, on the disk, before anyone sees it.
    const PressRound round = NextRound(session_.plan, session_.stage);
    const std::vector<int> tickets = PickRound(session_, Picks(), round);
    // This press's own copy: a press nested in a pause of RunStage draws into the drums anew.
    std::vector<std::string> shown(tickets.size());
    std::vector<JournalRecord> picks;
    for (std::size_t k = 0; k < tickets.size(); ++k) {
        if (tickets[k] == 0) {
            continue;
        }
        shown[k] = session_.Shown(tickets[k]);
        JournalRecord pick;
        pick.kind = RecordKind::Pick;
        pick.draw = session_.draw;
        pick.stage = round.stage;
        pick.slot = k < round.boardSlots.size() ? round.boardSlots[k].control : std::string();
        pick.ticket = tickets[k];
        pick.shown = shown[k];
        picks.push_back(std::move(pick));
    }
    journal_.Append(std::move(picks));
    std::vector<std::string> slots;
    for (const ControlRef& slot : round.boardSlots) {
        slots.push_back(slot.control);
    }
    session_.Reveal(slots, tickets, shown);
    for (int k = 1; k <= kDrums; ++k) {
        model_.SetCaption(DrumLabel(k), shown[static_cast<std::size_t>(k - 1)]);
    }
    rolledSlots_.assign(kDrums, std::string());
    for (std::size_t k = 0; k < round.boardSlots.size() && k < rolledSlots_.size(); ++k) {
        rolledSlots_[k] = round.boardSlots[k].control;
    }
    session_.stage = round.stage;
    services_.StopAllSounds();
    StartSound(Sound::End, false);

    const int s = session_.stage;
    if (proofShown_) {
        // A reset while this press rolled showed the next draw's commitment; this press
        // went on with the draw before, which the next press continues.
        HideProof();
    }
    if (s >= 1 && s <= 7) {
        RunStage(round, tickets, shown);
    } else if (s == 8) {
        for (int k = 1; k <= 5; ++k) {
            model_.SetVisible(DrumLabel(k), false);
        }
        // The evening ends on the winner, big, until the next key of the presenter.
        show_.Spotlight(StagePrize(8), {shown[0]});
        model_.SetCaption(SpecialPrizeSlot(), shown[0]);
        session_.Place(SpecialPrizeSlot().control, tickets[0], shown[0]);
        EndDraw();
    }
    if (session_.stage != 8) {
        // After a reset during this press the next press starts a new draw: say so.
        model_.SetCaption(button, session_.stage == 0 ? "开始抽奖"_gbk : "继续抽奖"_gbk);
        model_.SetDisabled(button, false);
    }
}

void DrawEngine::EndDraw() {
    JournalRecord end;
    end.kind = RecordKind::End;
    end.draw = session_.draw;
    journal_.Append({end});
    model_.SetCaption(StartButton(), "抽奖结束"_gbk);
    model_.SetDisabled(StartButton(), true);
    StartSound(Sound::Award, true);
    // The last winners alone on the stage; the evening's last words at the next key.
    show_.ClearNotice();
    endWordsDue_ = true;
}

void DrawEngine::RunStage(const PressRound& round, const std::vector<int>& tickets,
                          const std::vector<std::string>& shown) {
    const StagePauses p = PausesOf(round.stage);
    const int resets = session_.resets;
    // The prize's last press: its winners big on the stage, to the award, before the board.
    const bool last = p.message != nullptr;
    if (last) {
        show_.Spotlight(StagePrize(round.stage), shown);
        StartSound(Sound::Award, false);
    }
    if (const int hold = last ? kSpotlightMs : p.before; hold > 0) {
        services_.Delay(hold);
    }
    if (session_.resets != resets) {
        // A reset during the pause has cleared the board for a new draw; copying now would
        // leave these winners on it beside the new draw's.
        return;
    }
    if (last) {
        show_.ClearSpotlight(true);
    }
    for (std::size_t k = 0; k < round.boardSlots.size(); ++k) {
        model_.SetCaption(round.boardSlots[k], shown[k]);
        session_.Place(round.boardSlots[k].control, tickets[k], shown[k]);
    }
    if (last) {
        show_.Notice(Utf8ToGbk(p.message));
        model_.SetCaption(StartButton(), "继续抽奖"_gbk);
        model_.SetDisabled(StartButton(), false);
        services_.Delay(p.after);
    }
}

void DrawEngine::NextKey() {
    keyTaken_ = false;
    if (session_.busy > 0) {
        show_.ClearNotice();
        return;
    }
    if (show_.NoticeWaiting() && !session_.Over()) {
        // A notice that found no room beside the last press's names: they are on the board
        // now, so they make way for it, and this key only shows it.
        HideRollers();
        show_.Replace();
        keyTaken_ = true;
        return;
    }
    show_.ClearNotice();
    if (!session_.Over()) {
        // A board turned back to earlier winners comes a page forward; only at the latest
        // page does the key press on.
        keyTaken_ = board_.TurnedBack() && board_.Turn(-1, false);
        return;
    }
    if (show_.SpotlightShown() || endWordsDue_) {
        // The first key after the last winners: they go, and the evening's last words come,
        // clear of names that are all on the board now.
        show_.ClearSpotlight(false);
        HideRollers();
        if (std::exchange(endWordsDue_, false)) {
            show_.Notice("今晚的抽奖到此结束，恭喜所有中奖者！"_gbk);
        }
        return;
    }
    board_.Turn(-1, true);
}

void DrawEngine::BackKey() {
    if (session_.busy == 0 && board_.Turn(1, session_.Over())) {
        show_.ClearNotice();
        if (session_.Over()) {
            show_.ClearSpotlight(false);
        }
    }
}

void DrawEngine::HideRollers() {
    for (const ControlRef& roller : rollers_) {
        model_.SetVisible(roller, false);
    }
}

void DrawEngine::Reset() {
    // Tonight's winners so far, the board's included: they are in the journal already.
    const Tonight tonight =
        TonightsWinners(journal_.Read(), model_.Caption(ParticipantBox()), journal_.KeptList());
    const std::size_t winners = tonight.Count();
    // The board's winners and those the hall sees big, not on the board yet.
    std::map<std::string, Winner> seen = session_.revealed;
    seen.insert(session_.board.begin(), session_.board.end());
    bool rejoin = false;
    // Winners on the board, a press under way whose picks the hall may have seen, or
    // winners of earlier draws tonight, who may be let back.
    if (!seen.empty() || session_.busy > 0 || winners > 0) {
        const std::string what = !seen.empty()
                                     ? "奖池名单上已有 "_gbk +
                                           NumberToText(static_cast<long long>(seen.size())) +
                                           " 位中奖者。"_gbk
                                 : session_.busy > 0 ? "正在抽奖中。"_gbk
                                                     : std::string();
        const std::string clear =
            "确定要清空名单、开始新一次抽奖吗？\r\n"
            "清空的名单仍保存在抽奖记录中。"_gbk;
        if (winners == 0) {
            if (services_.Ask(what + clear, {"清空"_gbk, "取消"_gbk}, 1, "确认重置"_gbk) != 0) {
                return;
            }
        } else {
            // The marked button keeps tonight's winners out; letting them back is the one
            // beside it, and the last one (Esc) cancels. The board's winners are tonight's too:
            // tonight's count is said when it is more.
            const std::string tonightText =
                winners == seen.size()
                    ? std::string()
                    : "今晚一共已有 "_gbk + NumberToText(static_cast<long long>(winners)) +
                          " 位中奖者。"_gbk;
            const int answer = services_.Ask(
                what + tonightText + clear,
                {"清空，所有人重新参加"_gbk, "清空，今晚的中奖者不再参加"_gbk, "取消"_gbk}, 1,
                "确认重置"_gbk);
            if (answer != 0 && answer != 1) {
                return;
            }
            rejoin = answer == 0;
        }
    }
    // A reset of a board with nothing on it and no press under way has nothing to record.
    // The winners the hall saw, on the board or big, are cleared: tonight's winners.
    if (session_.draw > 0 && (!seen.empty() || session_.busy > 0 || session_.stage > 0)) {
        JournalRecord reset;
        reset.kind = RecordKind::Reset;
        reset.draw = session_.draw;
        for (const auto& [slot, winner] : seen) {
            reset.board.emplace_back(slot, winner.shown);
        }
        journal_.Append({reset});
    }
    if (rejoin) {
        AllTakePartAgain(tonight.lastDraw);
    }
    session_.ClearBoard();
    session_.stage = 0;
    ++session_.resets;
    endWordsDue_ = false;
    keyTaken_ = false;
    rolledSlots_.clear();
    show_.ClearSpotlight(false);
    model_.SetDisabled(StartButton(), false);
    for (const ControlRef& slot : BoardSlots()) {
        model_.SetCaption(slot, "待抽奖"_gbk);
    }
    for (int k = 1; k <= 5; ++k) {
        model_.SetCaption(DrumLabel(k), "祝君中奖"_gbk);
    }
    model_.SetCaption(StartButton(), "开始抽奖"_gbk);
    UseFiveDrums();
    board_.Show();
    NewSeed();
    ShowProof();
    show_.Notice("已重置，新一次抽奖即将开始。"_gbk);
}

void DrawEngine::Redraw(const std::string& slot) {
    const Winner* held = session_.WinnerAt(slot);
    if (held == nullptr) {
        return;  // nobody won there
    }
    if (session_.busy > 0) {
        return;  // a box now would hold up the press in front of the hall
    }
    if (session_.pool.empty()) {
        show_.Notice("奖池里已经没有可以补抽的人了。"_gbk);
        return;
    }
    const Winner old = *held;
    if (services_.Ask(SlotTitle(slot) + "的中奖者“"_gbk + old.shown +
                          "”不在场，要为这个奖位重新抽取一位吗？\r\n"
                          "重新抽取后，“"_gbk +
                          old.shown + "”今晚不再参加抽奖。"_gbk,
                      {"重新抽取"_gbk, "取消"_gbk}, 1, "补抽"_gbk) != 0) {
        return;
    }
    Busy busy(session_.busy);
    const ControlRef button = StartButton();
    const bool wasDisabled = model_.Disabled(button);
    model_.SetDisabled(button, true);
    const int resets = session_.resets;
    // The place in view: a programme's board turns to its page.
    const std::optional<std::pair<std::size_t, int>> place = board_.Locate(slot);
    if (place) {
        board_.Reveal(place->first, place->second);
    }
    const std::optional<ControlRef> label = board_.LabelOf(slot);
    services_.StopAllSounds();
    StartSound(Sound::Rolling, false);
    // A short roll, big on the stage and in the slot, from the rolling display's own
    // generator.
    show_.ClearNotice();
    show_.Spotlight(SlotTitle(slot), {old.shown});
    for (int i = 0; i < 20 && session_.resets == resets; ++i) {
        const int count = static_cast<int>(session_.pool.size());
        const int at = services_.RollRng().Between(1, count);
        const std::string rolled = session_.Shown(session_.pool[static_cast<std::size_t>(at - 1)]);
        if (label) {
            model_.SetCaption(*label, rolled);
        }
        model_.SetCaption(SpotlightNames(), rolled);
        services_.Delay(100);
    }
    if (session_.resets != resets) {
        return;  // the board was cleared meanwhile: nothing to replace
    }
    JournalRecord redraw;
    redraw.kind = RecordKind::Redraw;
    redraw.draw = session_.draw;
    redraw.stage = session_.stage;
    redraw.slot = slot;
    redraw.oldTicket = old.ticket;
    redraw.oldShown = old.shown;
    redraw.ticket = PickOne(session_, Picks());
    redraw.shown = session_.Shown(redraw.ticket);
    journal_.Append({redraw});
    session_.Place(slot, redraw.ticket, redraw.shown);
    if (place) {
        board_.Reveal(place->first, place->second);
    } else if (label) {
        model_.SetCaption(*label, redraw.shown);
    }
    // The labels still show the last press: the one that showed the absent winner shows the
    // new one.
    for (std::size_t k = 0; k < rolledSlots_.size() && k < rollers_.size(); ++k) {
        if (rolledSlots_[k] == slot) {
            model_.SetCaption(rollers_[k], redraw.shown);
        }
    }
    services_.StopAllSounds();
    StartSound(Sound::End, false);
    show_.Spotlight(SlotTitle(slot), {redraw.shown});
    StartSound(Sound::Award, session_.Over());
    services_.Delay(kSpotlightMs);
    // After the end of the draw the new winner stays big until the next key, as the last
    // ones did.
    if (session_.resets == resets && !session_.Over()) {
        show_.ClearSpotlight(false);
        ShowRollers();
    }
    model_.SetDisabled(button, wasDisabled);
}

void DrawEngine::RedrawNamed() {
    if (session_.busy > 0) {
        return;
    }
    if (session_.board.empty()) {
        show_.Notice("榜上还没有中奖者。"_gbk);
        return;
    }
    const std::optional<std::string> typed =
        services_.AskText("要补抽哪一位中奖者？请输入姓名、工号或票号："_gbk, "", 40, "补抽"_gbk);
    if (!typed || Trimmed(*typed).empty()) {
        return;
    }
    const std::string wanted = Trimmed(*typed);
    std::vector<std::string> found;
    for (const auto& [slot, winner] : session_.board) {
        const Participant* person =
            winner.ticket >= 1 && winner.ticket <= static_cast<int>(session_.people.size())
                ? &session_.people[static_cast<std::size_t>(winner.ticket - 1)]
                : nullptr;
        bool match = NumberToText(winner.ticket) == wanted || Trimmed(winner.shown) == wanted ||
                     (person != nullptr && Trimmed(person->name) == wanted);
        if (person != nullptr && !match) {
            for (const auto& [header, value] : person->Columns()) {
                match = match || (Trimmed(value) == wanted && !value.empty());
            }
        }
        if (match) {
            found.push_back(slot);
        }
    }
    if (found.empty()) {
        services_.MessageBox("榜上没有“"_gbk + wanted + "”这位中奖者。"_gbk, kIconInformation,
                             "补抽"_gbk);
        return;
    }
    std::size_t chosen = 0;
    if (found.size() > 4) {
        services_.MessageBox("榜上有 "_gbk + NumberToText(static_cast<long long>(found.size())) +
                                 " 位“"_gbk + wanted + "”，请输入要补抽的那一位的票号。"_gbk,
                             kIconInformation, "补抽"_gbk);
        return;
    }
    if (found.size() > 1) {
        // Namesakes: the operator picks the place.
        std::vector<std::string> buttons;
        for (std::size_t i = 0; i < found.size(); ++i) {
            buttons.push_back(SlotTitle(found[i]) + " "_gbk + session_.board.at(found[i]).shown);
        }
        buttons.push_back("取消"_gbk);
        const int answer =
            services_.Ask("榜上有 "_gbk + NumberToText(static_cast<long long>(found.size())) +
                              " 位“"_gbk + wanted + "”，要补抽哪一位？"_gbk,
                          buttons, 0, "补抽"_gbk);
        if (answer < 0 || answer >= static_cast<int>(buttons.size()) - 1) {
            return;
        }
        chosen = static_cast<std::size_t>(answer);
    }
    Redraw(found[chosen]);
}

}  // namespace lottery
