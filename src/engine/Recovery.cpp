#include "engine/Recovery.h"

#include <algorithm>
#include <set>

#include "designs/Controls.h"
#include "engine/DrawEngine.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// "第3轮（三等奖）" in GBK: the operator knows the rounds by their prize.
std::string StageText(int stage) {
    return "第"_gbk + NumberToText(stage) + "轮（"_gbk + StagePrize(stage) + "）"_gbk;
}

std::string SlotText(const std::string& slot) {
    return "“"_gbk + SlotTitle(slot) + "”"_gbk;
}

std::string TicketText(int ticket) {
    return ticket < 0 ? "一个票号不是有效的数字"_gbk : "票号 "_gbk + NumberToText(ticket);
}

bool SlotOfStage(const std::string& slot, int stage) {
    if (stage == 8) {
        return slot == SpecialPrizeSlot().control;
    }
    const auto slots = StageSlots(stage);
    return std::any_of(slots.begin(), slots.end(),
                       [&slot](const ControlRef& s) { return s.control == slot; });
}

// Every slot its stage fills was filled: five, the three middle first prizes of a plan with
// three, or the special prize (the four picks beside it reach no slot).
bool Complete(int stage, const std::set<std::string>& filled) {
    if (stage == 8) {
        return filled.count(SpecialPrizeSlot().control) > 0;
    }
    const auto slots = StageSlots(stage);
    const bool all = std::all_of(slots.begin(), slots.end(), [&filled](const ControlRef& s) {
        return filled.count(s.control) > 0;
    });
    return all ||
           (stage == 7 && filled == std::set<std::string>{BoardSlot(Prize::First, 2).control,
                                                          BoardSlot(Prize::First, 3).control,
                                                          BoardSlot(Prize::First, 4).control});
}

class Walk {
  public:
    Walk(const JournalRecord& build, std::optional<PrizeProgramme> programme) {
        d_.draw = build.draw;
        d_.count = build.count;
        d_.sha256 = build.sha256;
        d_.programme = std::move(programme);
    }

    // An empty text when the record fits the draw so far, else what is wrong with it.
    std::string Take(const JournalRecord& r) {
        switch (r.kind) {
            case RecordKind::Pick:
                return over_ ? "抽奖已经结束或放弃，之后却还有抽中记录"_gbk : Pick(r);
            case RecordKind::Redraw: {
                if (over_) {
                    // After the end: the board that ended changes, nothing to restore.
                    AfterTheEnd([this, &r] { return Redraw(r); });
                    return {};
                }
                if (std::string why = Redraw(r); !why.empty()) {
                    return why;
                }
                press_.clear();  // a winner replaced was a winner seen: that press was whole
                return {};
            }
            case RecordKind::Reset:
                if (over_) {
                    cleared_ = true;  // a board cleared after the end
                    return {};
                }
                // The board is cleared; the pool goes on (a press rolling at the reset still
                // fills the first stage from it).
                d_.board.clear();
                d_.stage = 0;
                press_.clear();
                return {};
            case RecordKind::End:
                ended_ = !over_;
                over_ = true;
                return {};
            case RecordKind::Abandon:
                over_ = true;
                ended_ = false;
                return {};
            case RecordKind::Proof:
                // Written with the start record, before any pick.
                if (d_.proof || !d_.drawn.empty()) {
                    return "多出一条核验记录"_gbk;
                }
                d_.proof = r;
                return {};
            case RecordKind::Exclude:
                // Written with the start record too, after the proof.
                if (!d_.excluded.empty() || !d_.drawn.empty()) {
                    return "多出一条不参加记录"_gbk;
                }
                if (!r.excluded.empty() && r.excluded.back() > d_.count) {
                    return TicketText(r.excluded.back()) + " 不在 1 到 "_gbk +
                           NumberToText(d_.count) + " 之间"_gbk;
                }
                d_.excluded = r.excluded;
                return {};
            case RecordKind::Rejoin:
                return {};  // it concerns the next draws
            case RecordKind::Extra:
                if (over_) {
                    AfterTheEnd([this, &r] { return Extra(r); });
                    return {};
                }
                return Extra(r);
            case RecordKind::Build:
                break;
        }
        return "多出一条开始记录"_gbk;
    }

    bool Over() const { return over_; }
    // The draw ended and its board stands as the records left it: not cleared since, and
    // every record after the end fitting it.
    bool EndedBoard() const { return ended_ && !cleared_ && !broken_ && !d_.board.empty(); }

    // The draw as it stands, a last press written only in part left out.
    UnfinishedDraw Finish() {
        if (!press_.empty() && !PressComplete() &&
            d_.drawn.size() + d_.excluded.size() < static_cast<std::size_t>(d_.count)) {
            // The press's tickets are the last ones drawn.
            d_.drawn.resize(d_.drawn.size() - press_.size());
            for (const JournalRecord* p : press_) {
                d_.board.erase(p->slot);
            }
            d_.droppedStage = pressStage_;
            d_.droppedPicks = static_cast<int>(press_.size());
            d_.droppedPrize =
                d_.programme ? (*d_.programme)[pressOf_.prize].name : StagePrize(pressStage_);
            d_.stage = stageBefore_;
        }
        return d_;
    }

  private:
    // A record after the end changes the board that ended, unless cleared; one that does not
    // fit leaves that board unknown, and the draw needs no restore either way.
    template <typename Apply>
    void AfterTheEnd(Apply apply) {
        if (ended_ && !cleared_ && !broken_ && !apply().empty()) {
            broken_ = true;
        }
    }

    std::string Redraw(const JournalRecord& r) {
        const auto held = d_.board.find(r.slot);
        if (held == d_.board.end() || held->second.first != r.oldTicket) {
            return "补抽记录与"_gbk + SlotText(r.slot) + "的中奖者对不上"_gbk;
        }
        if (std::string why = TakeTicket(r.ticket); !why.empty()) {
            return why;
        }
        held->second = {r.ticket, r.shown};
        return {};
    }

    std::string TakeTicket(int ticket) {
        if (ticket < 1 || ticket > d_.count) {
            return TicketText(ticket) + " 不在 1 到 "_gbk + NumberToText(d_.count) + " 之间"_gbk;
        }
        if (std::binary_search(d_.excluded.begin(), d_.excluded.end(), ticket)) {
            return TicketText(ticket) + " 今晚已经中过奖，不在这次的奖池里"_gbk;
        }
        if (!drawn_.insert(ticket).second) {
            return TicketText(ticket) + " 被抽中了两次"_gbk;
        }
        d_.drawn.push_back(ticket);
        return {};
    }

    std::set<std::string> Filled() const {
        std::set<std::string> filled;
        for (const JournalRecord* p : press_) {
            if (!p->slot.empty()) {
                filled.insert(p->slot);
            }
        }
        return filled;
    }

    // A winner of a prize added on the night: out of the pool and on the board, the prize
    // known by its places.
    std::string Extra(const JournalRecord& r) {
        const std::size_t bar = r.slot.rfind('|');
        const long long place =
            bar == std::string::npos ? 0 : TextToInteger(r.slot.substr(bar + 1));
        if (place < 1 || place > kMaxPerPress || d_.board.count(r.slot) > 0) {
            return "加抽记录的奖位“"_gbk + Utf8ToGbk(r.slot) + "”不对"_gbk;
        }
        if (std::string why = TakeTicket(r.ticket); !why.empty()) {
            return why;
        }
        const std::string name = Utf8ToGbk(r.slot.substr(0, bar));
        auto prize = std::find_if(d_.extras.begin(), d_.extras.end(),
                                  [&name](const ProgrammePrize& p) { return p.name == name; });
        if (prize == d_.extras.end()) {
            prize = d_.extras.insert(d_.extras.end(), {name, 0, 0});
        }
        prize->count = std::max(prize->count, static_cast<int>(place));
        prize->perPress = prize->count;
        d_.board[r.slot] = {r.ticket, r.shown};
        ++d_.extraWinners;
        return {};
    }

    bool PressComplete() const {
        return d_.programme ? press_.size() == expected_ : Complete(pressStage_, Filled());
    }

    // "第3轮（幸运奖）" in GBK.
    std::string PressText(int stage) const {
        return d_.programme ? "第"_gbk + NumberToText(stage) + "轮（"_gbk +
                                  (*d_.programme)[pressOf_.prize].name + "）"_gbk
                            : StageText(stage);
    }

    // A pick of a programme's press: its places in order, as many as the press draws.
    std::string ProgrammePick(const JournalRecord& r) {
        if (r.stage < 1) {
            return "有一条抽中记录的轮次不对"_gbk;
        }
        if (r.stage < d_.stage) {
            return "第"_gbk + NumberToText(r.stage) + "轮的记录出现在"_gbk + PressText(d_.stage) +
                   "之后"_gbk;
        }
        if (r.stage > d_.stage || press_.empty()) {
            if (!press_.empty() && !PressComplete()) {
                return PressText(pressStage_) + "只记录了一部分中奖者"_gbk;
            }
            const auto next =
                NextPress(*d_.programme, static_cast<int>(d_.board.size()) - d_.extraWinners);
            if (!next) {
                return "奖项已经全部抽完，之后却还有抽中记录"_gbk;
            }
            stageBefore_ = d_.stage;
            pressStage_ = r.stage;
            press_.clear();
            d_.stage = r.stage;
            pressOf_ = *next;
            const std::size_t left =
                static_cast<std::size_t>(d_.count) - d_.excluded.size() - d_.drawn.size();
            expected_ = std::min(static_cast<std::size_t>(next->count), left);
        }
        const ProgrammePrize& prize = (*d_.programme)[pressOf_.prize];
        const std::string slot =
            ProgrammeSlot(prize, pressOf_.first + static_cast<int>(press_.size()));
        if (press_.size() >= expected_ || r.slot != slot) {
            return "奖位“"_gbk + Utf8ToGbk(r.slot) + "”不属于"_gbk + PressText(r.stage);
        }
        if (std::string why = TakeTicket(r.ticket); !why.empty()) {
            return why;
        }
        d_.board[r.slot] = {r.ticket, r.shown};
        press_.push_back(&r);
        return {};
    }

    std::string Pick(const JournalRecord& r) {
        if (d_.programme) {
            return ProgrammePick(r);
        }
        if (r.stage < 1 || r.stage > 8) {
            return "有一条抽中记录的轮次不对"_gbk;
        }
        if (r.stage < d_.stage) {
            return StageText(r.stage) + "的记录出现在"_gbk + StageText(d_.stage) + "之后"_gbk;
        }
        if (r.stage > d_.stage || press_.empty()) {
            // A new press: the one before it must have reached the disk whole.
            if (!press_.empty() && !PressComplete()) {
                return StageText(pressStage_) + "只记录了一部分中奖者"_gbk;
            }
            stageBefore_ = d_.stage;
            pressStage_ = r.stage;
            press_.clear();
            d_.stage = r.stage;
        }
        if (r.slot.empty() && r.stage != 8) {
            return StageText(r.stage) + "有一条没有奖位的抽中记录"_gbk;
        }
        if (!r.slot.empty() && !SlotOfStage(r.slot, r.stage)) {
            return "奖位"_gbk + SlotText(r.slot) + "不属于"_gbk + StageText(r.stage);
        }
        if (!r.slot.empty() && d_.board.count(r.slot) > 0) {
            return "奖位"_gbk + SlotText(r.slot) + "被抽了两次"_gbk;
        }
        if (std::string why = TakeTicket(r.ticket); !why.empty()) {
            return why;
        }
        if (!r.slot.empty()) {
            d_.board[r.slot] = {r.ticket, r.shown};
        }
        press_.push_back(&r);
        return {};
    }

    UnfinishedDraw d_;
    std::set<int> drawn_;
    bool over_ = false;
    bool ended_ = false;    // by an end record, not given up
    bool cleared_ = false;  // reset after the end
    bool broken_ = false;   // a record after the end that does not fit
    // The picks of the last press, its stage and the stage before it.
    std::vector<const JournalRecord*> press_;
    int pressStage_ = 0;
    int stageBefore_ = 0;
    // On a programme's board: the last press and how many picks it draws.
    ProgrammePress pressOf_;
    std::size_t expected_ = 0;
};

// The programme a draw's records fill: the one its start names, or its classic plan's,
// when its picks go to a programme's places; none for the classic board.
std::optional<PrizeProgramme> DrawnProgramme(const JournalRecord& build,
                                             const std::vector<JournalRecord>& records) {
    const bool programmeSlots =
        std::any_of(records.begin(), records.end(), [&build](const JournalRecord& r) {
            return r.draw == build.draw && r.kind == RecordKind::Pick &&
                   r.slot.find('|') != std::string::npos;
        });
    if (!programmeSlots) {
        return std::nullopt;
    }
    if (auto programme = ParseProgrammeRecord(build.plan)) {
        return programme;
    }
    if (const auto plan = ParsePlanText(build.plan)) {
        return ClassicProgramme(*plan);
    }
    return PrizeProgramme{};
}

}  // namespace

RecoveryCheck FindUnfinished(const std::vector<JournalRecord>& records) {
    RecoveryCheck out;
    if (records.empty()) {
        return out;
    }
    const long long draw = records.back().draw;
    const std::string which = "第"_gbk + NumberToText(draw) + "次抽奖"_gbk;
    const auto refuse = [&out, &which](const std::string& why) {
        out.refused = which + "："_gbk + why;
        return out;
    };
    const auto build = std::find_if(
        records.rbegin(), records.rend(),
        [draw](const JournalRecord& r) { return r.kind == RecordKind::Build && r.draw == draw; });
    if (build == records.rend()) {
        const RecordKind last = records.back().kind;
        if (last == RecordKind::End || last == RecordKind::Abandon) {
            return out;
        }
        return refuse("它的开始记录不在抽奖记录里"_gbk);
    }
    if (build->count < 1) {
        return refuse("开始记录里的人数不对"_gbk);
    }
    std::optional<PrizeProgramme> programme = DrawnProgramme(*build, records);
    if (programme && programme->empty()) {
        return refuse("开始记录里的奖项看不懂"_gbk);
    }
    Walk walk(*build, std::move(programme));
    for (auto it = build.base(); it != records.end(); ++it) {
        if (it->draw != draw) {
            return refuse("它的记录中间夹着第"_gbk + NumberToText(it->draw) + "次抽奖的记录"_gbk);
        }
        if (std::string why = walk.Take(*it); !why.empty()) {
            return refuse(why);
        }
    }
    if (walk.Over()) {
        if (walk.EndedBoard()) {
            out.ended = walk.Finish();
        }
        return out;
    }
    UnfinishedDraw d = walk.Finish();
    if (!d.board.empty()) {
        out.draw = std::move(d);
    }
    return out;
}

std::vector<int> RestoredPool(const UnfinishedDraw& draw) {
    std::vector<bool> out(static_cast<std::size_t>(draw.count) + 1, false);
    for (int ticket : draw.drawn) {
        out[static_cast<std::size_t>(ticket)] = true;
    }
    for (int ticket : draw.excluded) {
        out[static_cast<std::size_t>(ticket)] = true;
    }
    std::vector<int> pool;
    for (int t = 1; t <= draw.count; ++t) {
        if (!out[static_cast<std::size_t>(t)]) {
            pool.push_back(t);
        }
    }
    return pool;
}

}  // namespace lottery
