// The press of a prize programme's board: as many drums as the press has winners, or a grid
// of them, and the winners to their places once the hall has seen them.
#include "engine/DrawEngine.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

std::optional<DrawEngine::Drawn> DrawEngine::RollAndPick(const ProgrammePrize& prize, int first,
                                                         int count, RecordKind kind, int stage) {
    const int resets = session_.resets;
    show_.ClearSpotlight(false);
    rollers_ = board_.Rollers(count);
    show_.Replace();
    model_.SetCaption(StartButton(), "正在抽奖中、、、"_gbk);
    services_.StopAllSounds();
    StartSound(Sound::Rolling, false);
    for (std::size_t i = 0; i < rollers_.size(); ++i) {
        RollInto(i);
    }
    RollSequence();
    if (session_.resets != resets) {
        // A reset during the roll began a new draw: this press draws nobody for it.
        return std::nullopt;
    }
    // Every pick is in the journal, on the disk, before anyone sees it.
    Drawn drawn;
    std::vector<JournalRecord> picks;
    for (int i = 0; i < count && !session_.pool.empty(); ++i) {
        JournalRecord pick;
        pick.kind = kind;
        pick.draw = session_.draw;
        pick.stage = stage;
        pick.slot = ProgrammeSlot(prize, first + i);
        pick.ticket = PickOne(session_, Picks());
        pick.shown = session_.Shown(pick.ticket);
        drawn.tickets.push_back(pick.ticket);
        drawn.shown.push_back(pick.shown);
        picks.push_back(std::move(pick));
    }
    journal_.Append(std::move(picks));
    rolledSlots_.assign(rollers_.size(), std::string());
    for (std::size_t i = 0; i < rollers_.size(); ++i) {
        model_.SetCaption(rollers_[i], i < drawn.shown.size() ? drawn.shown[i] : std::string());
        if (i < drawn.shown.size()) {
            rolledSlots_[i] = ProgrammeSlot(prize, first + static_cast<int>(i));
        }
    }
    services_.StopAllSounds();
    StartSound(Sound::End, false);
    return drawn;
}

void DrawEngine::PressProgramme() {
    const ControlRef button = StartButton();
    const PrizeProgramme programme = session_.Programme();
    const std::optional<ProgrammePress> press = NextPress(programme, session_.ProgrammeDrawn());
    if (!press) {
        return;
    }
    const ProgrammePrize& prize = programme[press->prize];
    // A pool smaller than the press rolls as many as it has left.
    const int count = std::min(press->count, static_cast<int>(session_.pool.size()));
    const int resets = session_.resets;
    const int pressNumber = session_.stage + 1;
    const std::optional<Drawn> drawn =
        RollAndPick(prize, press->first, count, RecordKind::Pick, pressNumber);
    if (!drawn) {
        return;
    }
    const std::vector<int>& tickets = drawn->tickets;
    const std::vector<std::string>& shown = drawn->shown;
    session_.Reveal(ProgrammeSlots(prize, press->first, static_cast<int>(tickets.size())), tickets,
                    shown);
    session_.stage = pressNumber;
    if (proofShown_) {
        HideProof();
    }

    // The prize's last press: its winners big on the stage, to the award, before the board;
    // a grid already shows them big. The last press of all ends the evening on them.
    const bool lastOfPrize = press->first + press->count - 1 >= prize.count;
    const bool ending =
        session_.pool.empty() ||
        !NextPress(programme, session_.ProgrammeDrawn() + static_cast<int>(tickets.size()));
    const bool spotlight = (lastOfPrize || ending) && static_cast<int>(shown.size()) <= kDrums;
    if (spotlight) {
        show_.Spotlight(prize.name, shown);
    }
    if (!ending) {
        if (lastOfPrize) {
            StartSound(Sound::Award, false);
        }
        services_.Delay(lastOfPrize ? kSpotlightMs : 2000);
        if (session_.resets != resets) {
            // A reset during the pause has cleared the board for a new draw.
            return;
        }
    }
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        session_.Place(ProgrammeSlot(prize, press->first + static_cast<int>(i)), tickets[i],
                       shown[i]);
    }
    board_.Show(press->prize, press->first + static_cast<int>(tickets.size()) - 1);
    if (ending) {
        // The evening ends on the last winners, big, until the next key of the presenter.
        EndDraw();
        return;
    }
    if (spotlight) {
        show_.ClearSpotlight(false);
        ShowRollers();
    }
    if (lastOfPrize) {
        show_.Notice(prize.name + "抽取完毕！"_gbk);
    }
    model_.SetCaption(button, "继续抽奖"_gbk);
    model_.SetDisabled(button, false);
}

void DrawEngine::ExtraPrize() {
    if (session_.busy > 0) {
        return;  // a box now would hold up the press in front of the hall
    }
    if (session_.draw == 0 || session_.stage == 0 || session_.pool.empty()) {
        show_.Notice(session_.pool.empty() && session_.stage > 0
                         ? "奖池里已经没有可以加抽的人了。"_gbk
                         : "请先按“开始抽奖”开始这次抽奖，再加抽。"_gbk);
        return;
    }
    const std::optional<std::string> name =
        services_.AskText("加抽的奖项名称："_gbk, "加抽奖"_gbk, 16, "加抽"_gbk);
    if (!name) {
        return;
    }
    ProgrammePrize prize{Trimmed(*name), 1, 1};
    PrizeProgramme all = session_.BoardProgramme();
    all.push_back(prize);
    if (const std::string fault = ProgrammeFault(all); !fault.empty()) {
        services_.MessageBox("这个加抽奖项不能用："_gbk + fault, kIconError, "加抽"_gbk);
        return;
    }
    const int most = std::min(kMaxPerPress, static_cast<int>(session_.pool.size()));
    const std::optional<std::string> countText = services_.AskText(
        "“"_gbk + prize.name + "”抽几位？（1 到 "_gbk + NumberToText(most) + "）"_gbk, "1", 3,
        "加抽"_gbk);
    if (!countText) {
        return;
    }
    const long long count = TextToInteger(Trimmed(*countText));
    if (count < 1 || count > most) {
        services_.MessageBox("人数要在 1 到 "_gbk + NumberToText(most) + " 之间。"_gbk, kIconError,
                             "加抽"_gbk);
        return;
    }
    prize.count = static_cast<int>(count);
    prize.perPress = prize.count;

    Busy busy(session_.busy);
    const ControlRef button = StartButton();
    const std::string caption = model_.Caption(button);
    const bool wasDisabled = model_.Disabled(button);
    model_.SetDisabled(button, true);
    show_.ClearNotice();
    const int resets = session_.resets;
    const std::optional<Drawn> drawn =
        RollAndPick(prize, 1, prize.count, RecordKind::Extra, session_.stage);
    if (!drawn) {
        return;
    }
    session_.extras.push_back(prize);
    session_.Reveal(ProgrammeSlots(prize, 1, prize.count), drawn->tickets, drawn->shown);
    // A grid already shows them big.
    const bool spotlight = drawn->shown.size() <= static_cast<std::size_t>(kDrums);
    if (spotlight) {
        show_.Spotlight(prize.name, drawn->shown);
    }
    StartSound(Sound::Award, false);
    services_.Delay(kSpotlightMs);
    if (session_.resets != resets) {
        return;
    }
    for (std::size_t i = 0; i < drawn->tickets.size(); ++i) {
        session_.Place(ProgrammeSlot(prize, static_cast<int>(i) + 1), drawn->tickets[i],
                       drawn->shown[i]);
        ++session_.extraWinners;
    }
    show_.ClearSpotlight(false);
    ShowRollers();
    board_.Show(session_.BoardProgramme().size() - 1, prize.count);
    std::string names;
    for (const std::string& shown : drawn->shown) {
        names += (names.empty() ? "" : "、"_gbk) + shown;
    }
    show_.Notice(prize.name + "（加抽）中奖者："_gbk + names);
    model_.SetCaption(button, caption);
    model_.SetDisabled(button, wasDisabled);
}

}  // namespace lottery
