#pragma once
// The controls of the program's windows by what they are for. The names are the designer's and stay
// as they are (the settings files key places and prize choices by them, the journal its board
// slots); everything else asks for a control here instead of spelling its name.
#include <string>
#include <vector>

#include "platform/Model.h"

namespace lottery {

// The prizes of the board, from the single special prize down to the twenty third prizes.
enum class Prize { Special, First, Second, Third };

// The four sounds the configuration window chooses: the start of a draw, the roll, its end
// and the award.
enum class Sound { Start, Rolling, End, Award };

namespace controls {

inline ControlRef MainRef(std::string control) {
    return {kMainWindow, std::move(control)};
}
inline ControlRef ConfigRef(std::string control) {
    return {kConfigWindow, std::move(control)};
}
inline ControlRef ProgrammeRef(const char* control) {
    return {kProgrammeWindow, control};
}

// "三等奖" and so on: the board's slots are this and their number.
inline const char* PrizeName(Prize prize) {
    switch (prize) {
        case Prize::Special:
            return "特等奖";
        case Prize::First:
            return "一等奖";
        case Prize::Second:
            return "二等奖";
        case Prize::Third:
            return "三等奖";
    }
    return "";
}

}  // namespace controls

// ---- The main window: the stage.

// The picture that fills the screen and holds everything else on the stage.
inline ControlRef StagePicture() {
    return Main("图片框1");
}
// The auto-hiding top bar and its buttons.
inline ControlRef TopBar() {
    return Main("外形框31");
}
inline ControlRef SettingsButton() {
    return Main("超级按钮3");
}
inline ControlRef ResetButton() {
    return Main("超级按钮9");
}
inline ControlRef SaveButton() {
    return Main("超级按钮4");
}
inline ControlRef SoundButton() {
    return Main("超级按钮1");
}
inline ControlRef MinimiseButton() {
    return Main("超级按钮2");
}
inline ControlRef AboutButton() {
    return Main("超级按钮10");
}
// The three small symbol buttons at the right end of the bar.
inline ControlRef TopMostButton() {
    return Main("最前显示");
}
inline ControlRef SmallWindowButton() {
    return Main("超级按钮6");
}
inline ControlRef CloseButton() {
    return Main("超级按钮7");
}
// The line under the top edge that tells a new operator where the top bar is.
inline ControlRef TopBarHintLine() {
    return Main("顶栏提示");
}

// The prize board: its frame, its title, the heading of each prize, the tab control that holds
// the first, second and third prizes, and the slots.
inline ControlRef BoardFrame() {
    return Main("外形框1");
}
inline ControlRef WinnersTitle() {
    return Main("透明标签7");
}
inline ControlRef PrizeHeading(Prize prize) {
    switch (prize) {
        case Prize::Special:
            return Main("二等奖标签1");
        case Prize::First:
            return Main("一等奖标签");
        case Prize::Second:
            return Main("二等奖标签");
        case Prize::Third:
            return Main("三等奖标签");
    }
    return Main("");
}
inline ControlRef BoardTabs() {
    return Main("选择夹1");
}
// Slot k (from 1) of a prize: 三等奖1 to 三等奖20, 二等奖1 to 10, 一等奖1 to 5, 特等奖1.
inline ControlRef BoardSlot(Prize prize, int k) {
    return controls::MainRef(controls::PrizeName(prize) + std::to_string(k));
}
inline ControlRef SpecialPrizeSlot() {
    return Main("特等奖1");
}
// The frame that draws the border of a board slot.
inline ControlRef SlotFrame(const ControlRef& slot) {
    return controls::MainRef("框_" + slot.control);
}

// The board of a prize programme, in the board's frame in place of the designed slots: a
// label for each row's heading, for each place shown, and for the page when there are more.
inline constexpr int kBoardRows = 30;
inline constexpr int kBoardColumns = 3;
inline ControlRef BoardHeadingLabel(int row) {
    return controls::MainRef("榜头" + std::to_string(row));
}
inline ControlRef BoardCellLabel(int k) {
    return controls::MainRef("榜位" + std::to_string(k));
}
inline ControlRef BoardPageLabel() {
    return Main("榜页");
}
// The labels that roll a press of more winners than there are drums, cell k from 1.
inline constexpr int kGridCells = 50;
inline ControlRef GridCell(int k) {
    return controls::MainRef("滚动格" + std::to_string(k));
}

// The start button, the five drums and the titles over them.
inline ControlRef StartButton() {
    return Main("超级按钮5");
}
inline constexpr int kDrums = 5;
// Drum k, 1 to 5.
inline ControlRef DrumLabel(int k) {
    static const char* const kNames[kDrums] = {"透明标签1", "透明标签2", "透明标签3", "透明标签4",
                                               "透明标签5"};
    return Main(kNames[k - 1]);
}
inline ControlRef CompanyTitle() {
    return Main("透明标签6");
}
inline ControlRef YearTitle() {
    return Main("透明标签8");
}

// The controls the operator drags with the right mouse button, in the order their places are
// restored.
inline std::vector<ControlRef> DraggableControls() {
    return {BoardFrame(), StartButton(), CompanyTitle(), YearTitle(), DrumLabel(1),
            DrumLabel(2), DrumLabel(3),  DrumLabel(4),   DrumLabel(5)};
}

// The panel of what the next draw is committed to: its frame, its text and its QR code.
inline ControlRef ProofFrame() {
    return Main("核验框");
}
inline ControlRef ProofText() {
    return Main("核验信息");
}
inline ControlRef ProofCode() {
    return Main("核验码");
}
// The notice panel and its text; the winners panel, its heading and the names.
inline ControlRef NoticeFrame() {
    return Main("提示框");
}
inline ControlRef NoticeText() {
    return Main("舞台提示");
}
inline ControlRef SpotlightFrame() {
    return Main("中奖框");
}
inline ControlRef SpotlightTitle() {
    return Main("中奖奖项");
}
inline ControlRef SpotlightNames() {
    return Main("中奖姓名");
}

// ---- The main window: its dialogs, timers and popup menu.

inline ControlRef WinnersFileDialog() {
    return Main("通用对话框1");
}
inline ControlRef PictureDialog() {
    return Main("通用对话框2");
}
inline ControlRef MusicDialog() {
    return Main("通用对话框3");
}
// The roll timer of drum k, 1 to 5.
inline ControlRef RollTimer(int k) {
    static const char* const kNames[kDrums] = {"摇号1", "摇号2", "摇号3", "摇号4", "摇号5"};
    return Main(kNames[k - 1]);
}
// The timer on which a dragged control follows the pointer.
inline ControlRef FollowTimer(const ControlRef& control) {
    return controls::MainRef("时钟1_" + control.control);
}
// The timer that shows and hides the top bar.
inline ControlRef TopBarTimer() {
    return Main("时钟1_外形框31");
}

inline ControlRef SettingsMenu() {
    return Main("设置");
}
inline ControlRef BasicSettingsItem() {
    return Main("基本设置");
}
inline ControlRef SaveWinnersItem() {
    return Main("保存中奖");
}
inline ControlRef BackgroundMusicItem() {
    return Main("背景音乐");
}
inline ControlRef BackgroundPictureItem() {
    return Main("背景图片");
}
// Only before a draw's first press.
inline ControlRef OutsideValueItem() {
    return Main("外部值");
}
// A prize added on the night.
inline ControlRef ExtraPrizeItem() {
    return Main("加抽");
}
// A winner not in the hall replaced, chosen by name.
inline ControlRef RedrawItem() {
    return Main("补抽");
}
inline ControlRef MinimiseItem() {
    return Main("最小化");
}
inline ControlRef ExitItem() {
    return Main("退出软件");
}
// The submenu that offers the screens, with one item for each of the first few screens, all
// hidden until the menu lists them.
inline ControlRef ScreensMenu() {
    return Main("投影屏幕");
}
inline constexpr int kScreenItems = 4;
inline ControlRef ScreenItem(int index) {
    return controls::MainRef("屏幕" + std::to_string(index + 1));
}

// ---- The configuration window.

inline ControlRef CompanyBox() {
    return Config("公司名称");
}
inline ControlRef TitleBox() {
    return Config("获奖标题");
}
inline ControlRef YearBox() {
    return Config("底部年份");
}
// The number of participants.
inline ControlRef ParticipantCount() {
    return Config("编辑人数");
}
// The participant list, one participant a line.
inline ControlRef ParticipantBox() {
    return Config("编辑框1");
}
// Where the list was imported from.
inline ControlRef ListPathLabel() {
    return Config("透明标签2");
}
// "中奖人数:" and the number of winners the plan gives.
inline ControlRef WinnersCount() {
    return Config("透明标签8");
}
// 显示序号 and 显示姓名.
inline ControlRef ShowNumbersRadio() {
    return Config("单选框2");
}
inline ControlRef ShowNamesRadio() {
    return Config("单选框3");
}
inline ControlRef ConfirmButton() {
    return Config("按钮1");
}
inline ControlRef RestoreTitlesButton() {
    return Config("按钮2");
}
inline ControlRef DownloadButton() {
    return Config("按钮10");
}
inline ControlRef ImportButton() {
    return Config("按钮3");
}
inline ControlRef SaveListButton() {
    return Config("按钮8");
}
// Opens the prize programme window.
inline ControlRef ProgrammeButton() {
    return Config("奖项设置");
}
// The number of first, second or third prizes.
inline ControlRef PrizeCountChoice(Prize prize) {
    switch (prize) {
        case Prize::First:
            return Config("组合框3");
        case Prize::Second:
            return Config("组合框1");
        case Prize::Third:
            return Config("组合框2");
        case Prize::Special:
            break;
    }
    return Config("");
}
// The file of a sound, and the button that chooses it.
inline ControlRef SoundBox(Sound sound) {
    switch (sound) {
        case Sound::Start:
            return Config("开始抽奖");
        case Sound::Rolling:
            return Config("抽奖过程");
        case Sound::End:
            return Config("结束抽奖");
        case Sound::Award:
            return Config("颁奖声音");
    }
    return Config("");
}
inline ControlRef SoundPickButton(Sound sound) {
    switch (sound) {
        case Sound::Start:
            return Config("按钮4");
        case Sound::Rolling:
            return Config("按钮5");
        case Sound::End:
            return Config("按钮6");
        case Sound::Award:
            return Config("按钮9");
    }
    return Config("");
}
inline ControlRef SoundDialog() {
    return Config("通用对话框1");
}
inline ControlRef ListDialog() {
    return Config("通用对话框2");
}

// ---- The prize programme window "奖项设置".

inline ControlRef ProgrammeWindowRef() {
    return {kProgrammeWindow, kProgrammeWindow};
}
// The prizes in the order they are drawn, one a line.
inline ControlRef ProgrammeList() {
    return controls::ProgrammeRef("奖项列表");
}
// The name, the count and the press of the prize being added or changed.
inline ControlRef ProgrammeNameBox() {
    return controls::ProgrammeRef("奖项名称");
}
inline ControlRef ProgrammeCountBox() {
    return controls::ProgrammeRef("奖项人数");
}
inline ControlRef ProgrammePerPressBox() {
    return controls::ProgrammeRef("每次人数");
}
inline ControlRef ProgrammeAddButton() {
    return controls::ProgrammeRef("添加奖项");
}
inline ControlRef ProgrammeChangeButton() {
    return controls::ProgrammeRef("修改奖项");
}
inline ControlRef ProgrammeRemoveButton() {
    return controls::ProgrammeRef("删除奖项");
}
inline ControlRef ProgrammeUpButton() {
    return controls::ProgrammeRef("上移奖项");
}
inline ControlRef ProgrammeDownButton() {
    return controls::ProgrammeRef("下移奖项");
}
// The classic plans, after an item that chooses none.
inline ControlRef ProgrammePresetChoice() {
    return controls::ProgrammeRef("经典方案");
}
// "中奖人数:" and the winners of the programme in the list.
inline ControlRef ProgrammeTotal() {
    return controls::ProgrammeRef("奖项总人数");
}
inline ControlRef ProgrammeSaveButton() {
    return controls::ProgrammeRef("保存奖项");
}
inline ControlRef ProgrammeCloseButton() {
    return controls::ProgrammeRef("关闭奖项设置");
}
// Removes the stored programme: the configuration window's prize boxes give the plan again.
inline ControlRef ProgrammeClassicButton() {
    return controls::ProgrammeRef("使用经典设置");
}

}  // namespace lottery
