// The press of a prize programme's board: as many drums as the press has winners, or a grid
// of them, and the winners to their places once the hall has seen them.
#include "engine/DrawEngine.h"
#include "platform/Gbk.h"

namespace lottery {

void DrawEngine::PressProgramme() {
    const ControlRef button = StartButton();
    const PrizeProgramme programme = session_.Programme();
    const std::optional<ProgrammePress> press =
        NextPress(programme, static_cast<int>(session_.board.size()));
    if (!press) {
        return;
    }
    const ProgrammePrize& prize = programme[press->prize];
    // A pool smaller than the press rolls as many as it has left.
    const int count = std::min(press->count, static_cast<int>(session_.pool.size()));
    const int resets = session_.resets;
    show_.ClearSpotlight(false);
    rollers_ = board_.Rollers(count);
    model_.SetCaption(button, "正在抽奖中、、、"_gbk);
    services_.StopAllSounds();
    StartSound(Sound::Rolling, false);
    for (std::size_t i = 0; i < rollers_.size(); ++i) {
        RollInto(i);
    }
    RollSequence();
    if (session_.resets != resets) {
        // A reset during the roll began a new draw: this press draws nobody for it.
        return;
    }

    // Every pick is in the journal, on the disk, before anyone sees it.
    const int pressNumber = session_.stage + 1;
    std::vector<int> tickets;
    std::vector<std::string> shown;
    std::vector<JournalRecord> picks;
    for (int i = 0; i < count && !session_.pool.empty(); ++i) {
        JournalRecord pick;
        pick.kind = RecordKind::Pick;
        pick.draw = session_.draw;
        pick.stage = pressNumber;
        pick.slot = ProgrammeSlot(prize, press->first + i);
        pick.ticket = PickOne(session_, Picks());
        pick.shown = session_.Shown(pick.ticket);
        tickets.push_back(pick.ticket);
        shown.push_back(pick.shown);
        picks.push_back(std::move(pick));
    }
    journal_.Append(std::move(picks));
    for (std::size_t i = 0; i < rollers_.size(); ++i) {
        model_.SetCaption(rollers_[i], i < shown.size() ? shown[i] : std::string());
    }
    session_.stage = pressNumber;
    services_.StopAllSounds();
    StartSound(Sound::End, false);
    if (proofShown_) {
        HideProof();
    }

    // The prize's last press: its winners big on the stage, to the award, before the board;
    // a grid already shows them big. The last press of all ends the evening on them.
    const bool lastOfPrize = press->first + press->count - 1 >= prize.count;
    const bool ending =
        session_.pool.empty() ||
        !NextPress(programme, static_cast<int>(session_.board.size() + tickets.size()));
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
        JournalRecord end;
        end.kind = RecordKind::End;
        end.draw = session_.draw;
        journal_.Append({end});
        model_.SetCaption(button, "抽奖结束"_gbk);
        model_.SetDisabled(button, true);
        StartSound(Sound::Award, true);
        show_.Notice("抽奖活动已经结束，谢谢您的参加，如果想重新抽奖，请重置内容"_gbk);
        return;
    }
    if (spotlight) {
        show_.ClearSpotlight(false);
        for (const ControlRef& roller : rollers_) {
            model_.SetVisible(roller, true);
        }
    }
    if (lastOfPrize) {
        show_.Notice(prize.name + "抽取完毕！"_gbk);
    }
    model_.SetCaption(button, "继续抽奖"_gbk);
    model_.SetDisabled(button, false);
}

}  // namespace lottery
