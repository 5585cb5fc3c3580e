// At start: the stage ready for a new draw, and a draw the journal shows unfinished offered
// for restoring, its board, stage and pool as they were.
#include "engine/DrawEngine.h"

#include "designs/Controls.h"
#include "engine/Recovery.h"
#include "lists/RosterLines.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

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
        text += "\r\n\r\n注意：最后一轮（"_gbk + unfinished.droppedPrize + "）只有 "_gbk +
                NumberToText(unfinished.droppedPicks) +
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
    if (!PutBackItsList(unfinished.sha256, true)) {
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
    Restore(unfinished, session_.Lines(model_.Caption(box)));
}

bool DrawEngine::ReadyToSave() {
    // A board in hand is saved as it stands; with nothing drawn since the start, a draw that
    // ended before a restart (a crash in the middle of its save) can be put back first.
    if (session_.draw != 0 || !session_.board.empty() || session_.busy > 0) {
        return true;
    }
    const RecoveryCheck check = FindUnfinished(journal_.Read());
    if (!check.ended) {
        return true;
    }
    const UnfinishedDraw& ended = *check.ended;
    const int answer = services_.Ask(
        "屏幕上还没有中奖者。上一次抽奖（第"_gbk + NumberToText(ended.draw) + "次，"_gbk +
            NumberToText(static_cast<long long>(ended.board.size())) +
            " 位中奖者）已经结束，它的中奖榜还在抽奖记录里。\r\n要把它放回屏幕上再保存吗？"_gbk,
        {"放回并保存"_gbk, "只保存屏幕上的"_gbk, "取消"_gbk}, 0, "保存"_gbk);
    if (answer != 0) {
        return answer == 1;
    }
    if (!PutBackItsList(ended.sha256, false)) {
        return false;
    }
    Restore(ended, session_.Lines(model_.Caption(ParticipantBox())), true);
    // The start's words for the hall ("本次抽奖共 N 人参加。") do not belong beside an ended
    // board, nor in its pictures.
    show_.ClearNotice();
    return true;
}

bool DrawEngine::PutBackItsList(const std::string& sha256, bool restoring) {
    const ControlRef box = ParticipantBox();
    const std::string title = restoring ? "恢复抽奖"_gbk : "保存"_gbk;
    if (Sha256Hex(model_.Caption(box)) != sha256) {
        // Renumbered or edited in the box and not saved: the draw's own copy of its list.
        if (const std::string kept = journal_.KeptList(); Sha256Hex(kept) == sha256) {
            model_.SetCaption(box, kept);
            services_.MessageBox(
                "现在的名单和那次抽奖时的不一样（可能抽奖时自动编号或修改过而没有保存）。\r\n"
                "已换回那次抽奖时的名单，它保存在 "_gbk +
                    journal_.ListPath() + "。"_gbk,
                kIconInformation, title);
        }
    }
    if (Sha256Hex(model_.Caption(box)) != sha256) {
        services_.MessageBox((restoring ? "无法恢复"_gbk : "无法放回"_gbk) +
                                 "：抽奖名单和那次抽奖时的名单不一样了（可能已重新导入或修改）。"
                                 "\r\n请导入当时的名单后"_gbk +
                                 (restoring ? "重新启动程序再恢复"_gbk : "再保存"_gbk) +
                                 "；什么都没有改动。"_gbk,
                             kIconError, title);
        return false;
    }
    return true;
}

void DrawEngine::Restore(const UnfinishedDraw& draw, const std::vector<std::string>& lines,
                         bool ended) {
    TakeRoster(lines);
    session_.pool = RestoredPool(draw);
    // The generator goes on where the journal's picks left it.
    picks_.reset();
    if (draw.proof) {
        const auto seed = FromHex(draw.proof->seed);
        const auto fingerprint = FromHex(draw.proof->fingerprint);
        if (seed && fingerprint) {
            picks_.emplace(*seed, GbkToUtf8(draw.proof->outside), *fingerprint);
            picks_->SkipPicks(draw.drawn.size(),
                              static_cast<std::size_t>(draw.count) - draw.excluded.size());
        }
    }
    HideProof();
    session_.rollLowerBound = 1;
    model_.SetCaption(ParticipantCount(), NumberToText(draw.count));
    // A programme's draw goes on with its own programme, whatever the settings say now.
    if (draw.programme && session_.Programme() != *draw.programme) {
        session_.programme = draw.programme;
    }
    session_.ClearBoard();
    session_.extras = draw.extras;
    session_.extraWinners = draw.extraWinners;
    for (const auto& [slot, pick] : draw.board) {
        if (!draw.programme && slot.find('|') == std::string::npos) {
            model_.SetCaption(Main(slot.c_str()), pick.second);
        }
        session_.Place(slot, pick.first, pick.second);
    }
    session_.draw = draw.draw;
    session_.stage = draw.stage;
    board_.Show();
    const ControlRef button = StartButton();
    if (session_.Over()) {
        for (int k = 1; k <= 5; ++k) {
            model_.SetVisible(DrumLabel(k), false);
        }
        model_.SetCaption(button, "抽奖结束"_gbk);
        model_.SetDisabled(button, true);
        if (!ended) {
            JournalRecord end;
            end.kind = RecordKind::End;
            end.draw = draw.draw;
            journal_.Append({end});
        }
    } else {
        model_.SetCaption(button, "继续抽奖"_gbk);
        model_.SetDisabled(button, false);
    }
}

}  // namespace lottery
