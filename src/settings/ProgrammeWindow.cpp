/*
 * Connects the prize-programme window's controls to a ProgrammeEditor and keeps the list, the
 * three boxes and the total in step with it. Each edit button runs one editor operation and passes
 * its refusal to Done. Open loads the editor from the session's programme only when the window is
 * hidden. Save and UseClassicPlan update the settings file and the session's programme together,
 * then call onStored. Unsaved compares the editor with that programme, and it drives both the
 * total's mark and the question asked on close.
 */
#include "settings/ProgrammeWindow.h"

#include <string>
#include <vector>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

ProgrammeWindow::ProgrammeWindow(Model& model, Services& services, Settings& settings,
                                 DrawSession& state)
    : model_(model), services_(services), settings_(settings), state_(state) {}

void ProgrammeWindow::Connect() {
    // Item 0 chooses nothing, so item k of the box is ClassicPlans()[k - 1].
    std::vector<std::string> presets = {"（选择一个经典方案）"_gbk};
    for (const PrizePlan& plan : ClassicPlans()) {
        presets.push_back(ClassicPlanName(plan));
    }
    model_.SetItems(ProgrammePresetChoice(), std::move(presets));
    model_.SetSelection(ProgrammePresetChoice(), 0);

    model_.On(ProgrammeList(), Event::Selected, [this] { Select(); });
    model_.On(ProgrammeAddButton(), Event::Click, [this] { Done(editor_.Add(Typed())); });
    model_.On(ProgrammeChangeButton(), Event::Click, [this] { Done(editor_.Change(Typed())); });
    model_.On(ProgrammeRemoveButton(), Event::Click, [this] { Done(editor_.Remove()); });
    model_.On(ProgrammeUpButton(), Event::Click, [this] { Done(editor_.Move(-1)); });
    model_.On(ProgrammeDownButton(), Event::Click, [this] { Done(editor_.Move(1)); });
    model_.On(ProgrammePresetChoice(), Event::ListClosed, [this] { ChoosePreset(); });
    model_.On(ProgrammeSaveButton(), Event::Click, [this] { Save(); });
    model_.On(ProgrammeClassicButton(), Event::Click, [this] { UseClassicPlan(); });
    // The button hides the window only when Close allows it. The same Close also answers the
    // platform's own close request below, so both ways of closing ask about unsaved edits.
    model_.On(ProgrammeCloseButton(), Event::Click, [this] {
        if (Close()) {
            model_.SetVisible(ProgrammeWindowRef(), false);
        }
    });
    model_.OnCanClose(kProgrammeWindow, [this] { return Close(); });
}

void ProgrammeWindow::Open() {
    // Open already: the edits stay.
    if (!model_.Visible(ProgrammeWindowRef())) {
        editor_.Load(state_.Programme());
        ShowList();
        model_.SetVisible(ProgrammeWindowRef(), true);
    }
    model_.Focus(ProgrammeWindowRef());
    model_.Focus(ProgrammeList());
}

void ProgrammeWindow::ShowList() {
    std::vector<std::string> lines;
    for (const ProgrammePrize& prize : editor_.Prizes()) {
        lines.push_back(ProgrammeLine(prize));
    }
    model_.SetItems(ProgrammeList(), std::move(lines));
    model_.SetSelection(ProgrammeList(), editor_.Selected());
    std::string total = "中奖人数:"_gbk + NumberToText(ProgrammeWinners(editor_.Prizes()));
    if (Unsaved()) {
        total += "（未保存）"_gbk;
    }
    model_.SetCaption(ProgrammeTotal(), total);
    // The classic-plan button is enabled only while a stored programme is in force; without one,
    // the prize boxes already give the plan.
    model_.SetDisabled(ProgrammeClassicButton(), !state_.programme);
    ShowSelected();
}

void ProgrammeWindow::ShowSelected() {
    const int selected = editor_.Selected();
    if (selected < 0) {
        return;  // the boxes keep what was typed, ready to add
    }
    const ProgrammePrize& prize = editor_.Prizes()[static_cast<std::size_t>(selected)];
    model_.SetCaption(ProgrammeNameBox(), prize.name);
    model_.SetCaption(ProgrammeCountBox(), NumberToText(prize.count));
    model_.SetCaption(ProgrammePerPressBox(), NumberToText(prize.perPress));
}

void ProgrammeWindow::Select() {
    // An index the editor rejects selects none, and ShowSelected then leaves the boxes untouched.
    editor_.Select(model_.At(ProgrammeList()).selection);
    ShowSelected();
}

ProgrammePrize ProgrammeWindow::Typed() const {
    // A count box that does not hold a whole number yields 0, and the editor's checks then judge
    // that value.
    return {model_.Caption(ProgrammeNameBox()), TypedCount(model_.Caption(ProgrammeCountBox())),
            TypedCount(model_.Caption(ProgrammePerPressBox()))};
}

void ProgrammeWindow::Done(const std::string& refusal) {
    if (!refusal.empty()) {
        services_.MessageBox(refusal, kIconError);
        return;
    }
    ShowList();
}

void ProgrammeWindow::ChoosePreset() {
    const int index = model_.At(ProgrammePresetChoice()).selection;
    const std::vector<PrizePlan> plans = ClassicPlans();
    if (index < 1 || index > static_cast<int>(plans.size())) {
        return;
    }
    // A preset replaces the edits without asking. The result counts as unsaved until Save, unless
    // it equals the programme in force.
    editor_.Load(ClassicProgramme(plans[static_cast<std::size_t>(index - 1)]));
    // Back to the item that chooses none: closing the list again changes nothing.
    model_.SetSelection(ProgrammePresetChoice(), 0);
    ShowList();
}

bool ProgrammeWindow::MayChange() {
    if (state_.Underway() || state_.busy > 0) {
        services_.MessageBox("抽奖进行中，请先重置再修改奖项。"_gbk, kIconError);
        return false;
    }
    return true;
}

bool ProgrammeWindow::Save() {
    // The programme is checked before the draw state, so an invalid programme is reported even
    // during a draw; neither refusal writes anything.
    if (const std::string fault = editor_.Fault(); !fault.empty()) {
        services_.MessageBox("奖项设置没有保存："_gbk + fault, kIconError);
        return false;
    }
    if (!MayChange()) {
        return false;
    }
    settings_.WriteProgramme(editor_.Prizes());
    // The file and the session's copy change together, so Unsaved is false right afterwards and
    // ShowList drops the mark.
    state_.programme = editor_.Prizes();
    state_.programmeFault.clear();
    ShowList();
    if (onStored) {
        onStored();
    }
    return true;
}

void ProgrammeWindow::UseClassicPlan() {
    if (!MayChange()) {
        return;
    }
    settings_.ClearProgramme();
    state_.programme.reset();
    state_.programmeFault.clear();
    // Once the programme is reset, the session's programme is the prize boxes' plan. The editor
    // reloads from it, which drops any edits.
    editor_.Load(state_.Programme());
    ShowList();
    if (onStored) {
        onStored();
    }
}

bool ProgrammeWindow::Close() {
    if (!Unsaved()) {
        return true;
    }
    const int answer = services_.Ask("奖项设置已修改，还没有保存。"_gbk,
                                     {"保存"_gbk, "不保存"_gbk, "取消"_gbk}, 0);
    if (answer == 0) {
        // Answer 0 saves. A failed save returns false, so the window stays open with its edits;
        // any answer other than 0 or 1 also keeps it open.
        return Save();
    }
    if (answer == 1) {
        editor_.Load(state_.Programme());
        ShowList();
        return true;
    }
    return false;
}

bool ProgrammeWindow::Unsaved() const {
    return editor_.Prizes() != state_.Programme();
}

}  // namespace lottery
