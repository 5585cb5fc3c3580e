/*
 * Keeps an editable copy of the prize programme and the index of the selected prize. Add and
 * Change build a changed copy, check it with EditorFault and replace prizes_ only if it passes, so
 * a refusal leaves the list and the selection as they were. Helpers beside the class give the
 * window each prize's list line, the eight classic plans and their names, and a typed count read
 * from half- or full-width digits.
 */
#include "settings/ProgrammeEditor.h"

#include <utility>

#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

void ProgrammeEditor::Load(PrizeProgramme prizes) {
    prizes_ = std::move(prizes);
    selected_ = prizes_.empty() ? -1 : 0;
}

void ProgrammeEditor::Select(int index) {
    selected_ = index >= 0 && index < static_cast<int>(prizes_.size()) ? index : -1;
}

std::string ProgrammeEditor::Add(ProgrammePrize prize) {
    prize.name = Trimmed(prize.name);
    if (prizes_.size() >= static_cast<std::size_t>(kMaxPrizes)) {
        return "奖项最多 "_gbk + NumberToText(kMaxPrizes) + " 个，不能再添加。"_gbk;
    }
    PrizeProgramme added = prizes_;
    // Where the prize goes: with prize 1 of 3 selected, at is 2, between the old second and third;
    // with none selected, at is 3, the end.
    const int at = selected_ < 0 ? static_cast<int>(added.size()) : selected_ + 1;
    added.insert(added.begin() + at, std::move(prize));
    if (std::string fault = EditorFault(added); !fault.empty()) {
        return fault;
    }
    prizes_ = std::move(added);
    selected_ = at;
    return {};
}

std::string ProgrammeEditor::Change(ProgrammePrize prize) {
    if (selected_ < 0) {
        return "请先在列表中选中要修改的奖项。"_gbk;
    }
    prize.name = Trimmed(prize.name);
    PrizeProgramme changed = prizes_;
    // Load, Select, Add, Remove and Move keep selected_ either -1 or a valid index, so this
    // subscript stays in range.
    changed[static_cast<std::size_t>(selected_)] = std::move(prize);
    if (std::string fault = EditorFault(changed); !fault.empty()) {
        return fault;
    }
    prizes_ = std::move(changed);
    return {};
}

std::string ProgrammeEditor::Remove() {
    if (selected_ < 0) {
        return "请先在列表中选中要删除的奖项。"_gbk;
    }
    prizes_.erase(prizes_.begin() + selected_);
    if (selected_ >= static_cast<int>(prizes_.size())) {
        // When the list becomes empty, size minus one is -1, so nothing is selected.
        selected_ = static_cast<int>(prizes_.size()) - 1;
    }
    return {};
}

std::string ProgrammeEditor::Move(int step) {
    if (selected_ < 0) {
        return "请先在列表中选中要移动的奖项。"_gbk;
    }
    const int to = selected_ + step;
    // For example, moving the first prize with step -1 gives to = -1 and is refused. Otherwise the
    // two neighbours swap, and the selection follows the moved prize.
    if (to < 0 || to >= static_cast<int>(prizes_.size())) {
        return step < 0 ? "这个奖项已经是第一个抽取的了。"_gbk
                        : "这个奖项已经是最后一个抽取的了。"_gbk;
    }
    std::swap(prizes_[static_cast<std::size_t>(selected_)], prizes_[static_cast<std::size_t>(to)]);
    selected_ = to;
    return {};
}

std::string ProgrammeEditor::EditorFault(const PrizeProgramme& prizes) {
    if (std::string fault = ProgrammeFault(prizes); !fault.empty()) {
        return fault;
    }
    // The draw would take what is left of the prize at its first press; the operator means a
    // smaller press or a larger prize.
    for (std::size_t i = 0; i < prizes.size(); ++i) {
        const ProgrammePrize& p = prizes[i];
        // Example: a prize of 5 with 10 per press is refused, and its place is counted from 1.
        if (p.perPress > p.count) {
            return "第 "_gbk + NumberToText(static_cast<int>(i) + 1) + " 个奖项“"_gbk + p.name +
                   "”每次抽取的人数（"_gbk + NumberToText(p.perPress) + "）不能多于它的人数（"_gbk +
                   NumberToText(p.count) + "）。"_gbk;
        }
    }
    return {};
}

std::string ProgrammeLine(const ProgrammePrize& prize) {
    return prize.name + "　"_gbk + NumberToText(prize.count) + "名，每次"_gbk +
           NumberToText(prize.perPress) + "名"_gbk;
}

std::vector<PrizePlan> ClassicPlans() {
    std::vector<PrizePlan> plans;
    // Each of the three loops runs over two values, giving 2×2×2 = 8 plans. The larger value comes
    // first in every loop, so the first plan is 5, 10, 20 and the last is 3, 5, 15.
    for (int first : {5, 3}) {
        for (int second : {10, 5}) {
            for (int third : {20, 15}) {
                plans.push_back({first, second, third});
            }
        }
    }
    return plans;
}

std::string ClassicPlanName(const PrizePlan& plan) {
    return "经典：一等奖"_gbk + NumberToText(plan.first) + " 二等奖"_gbk +
           NumberToText(plan.second) + " 三等奖"_gbk + NumberToText(plan.third);
}

int TypedCount(const std::string& gbkText) {
    // A Chinese input method types full-width digits (０ to ９: A3 B0 to A3 B9).
    std::string text;
    const std::string trimmed = Trimmed(gbkText);
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const auto lead = static_cast<unsigned char>(trimmed[i]);
        // A byte from 0x80 up starts a double-byte character and takes the next byte with it. Any
        // such pair other than a full-width digit becomes '?', which the digit test below turns
        // into 0. A high byte with nothing after it is copied as it is and fails the same test.
        if (lead >= 0x80 && i + 1 < trimmed.size()) {
            const auto trail = static_cast<unsigned char>(trimmed[i + 1]);
            text += lead == 0xA3 && trail >= 0xB0 && trail <= 0xB9
                        ? static_cast<char>('0' + (trail - 0xB0))
                        : '?';
            ++i;
        } else {
            text += trimmed[i];
        }
    }
    // Four digits are past every limit already; more could overflow.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos) {
        return 0;
    }
    return static_cast<int>(TextToInteger(text));
}

}  // namespace lottery
