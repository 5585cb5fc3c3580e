/*
 * Lists every control of the main window as Control values, in the order they are pushed: the
 * borderless black window, the picture box that holds most of the stage, the top bar of buttons,
 * the prize board with its tab control of slot rows, the start button and five drums, and the
 * titles. Then come hidden controls for the board, grid, proof, notice, spotlight and hint, and
 * finally the dialogs, timers and the 设置 menu. Controls refer to their parent by name, and each
 * parent here is pushed before its children. Slot and SlotRow add each board slot as a frame and
 * label pair.
 */
#include "designs/MainWindowDesign.h"

#include <string>

#include "designs/Controls.h"
#include "platform/Design.h"
#include "platform/Gbk.h"

namespace lottery {

namespace {

// Takes the control by value and returns the copy with face, pixel size and weight set, so calls
// can wrap MakeControl inline.
Control WithFont(Control c, const char* face, int pixels, bool bold) {
    c.font = {face, pixels, bold};
    return c;
}

// Every button built here belongs to the top bar frame 外形框31, so its left and top are inside that
// bar; the hint defaults to empty and is stored as GBK like the other designed hints.
Control SuperButton(const char* name, int left, int top, int width, int height, const char* caption,
                    const char* hint = "") {
    Control c = MakeControl(name, Kind::SuperButton, "外形框31", left, top, width, height, caption);
    c.hint = Utf8ToGbk(hint);
    return c;
}

// Timers have no parent and zero geometry; only the name matters.
Control Timer(const std::string& name) {
    return MakeControl(name, Kind::Timer, "", 0, 0, 0, 0);
}

// kind is stored as given (1 for 通用对话框1, 0 for the other two here); the default file name and the
// filter, whose parts are separated by '|', are stored as GBK.
Control Dialog(const char* name, int kind, const char* fileName, const char* filter) {
    Control c = MakeControl(name, Kind::FileDialog, "", 0, 0, 0, 0);
    c.dialogKind = kind;
    c.fileName = Utf8ToGbk(fileName);
    c.filter = Utf8ToGbk(filter);
    return c;
}

// A board slot: a label of 58 x 30 inside a frame of 60 x 32 that draws its border, with
// letters that the back of the hall reads (three of them fill the slot).
void Slot(std::vector<Control>& d, const std::string& name, const std::string& parent, int left,
          int top, const char* caption = "待抽奖") {
    // The frame is named by prefixing 框_ to the slot's name, and the label is parented to that
    // frame, so the label's 2, 2 is inside the frame: 2 + 58 = 60 and 2 + 30 = 32 reach its right
    // and bottom edges.
    d.push_back(MakeControl("框_" + name, Kind::Frame, parent, left, top, 60, 32));
    Control slot = WithFont(MakeControl(name, Kind::Label, "框_" + name, 2, 2, 58, 30, caption),
                            "宋体", 18, true);
    // Marked as holding a person's name, as are the special-prize slot, the drums and the board
    // and grid cells.
    slot.personName = true;
    d.push_back(slot);
}

void SlotRow(std::vector<Control>& d, const char* prefix, int first, int top) {
    // Left edges are 64 apart, a 60-wide frame plus a 4-pixel gap, so five slots span 6 to 322
    // within the 322-wide tab control.
    static const int kLefts[] = {6, 70, 134, 198, 262};
    for (int k = 0; k < 5; ++k) {
        // Names count on from first: prefix 二等奖 with first 6 gives 二等奖6 to 二等奖10.
        std::string name = std::string(prefix) + std::to_string(first + k);
        Slot(d, name, "选择夹1", kLefts[k], top, name == "三等奖7" ? " 待抽奖 " : "待抽奖");
    }
}

}  // namespace

std::vector<Control> MainWindowDesign() {
    std::vector<Control> d;
    // 1287 by 768; the picture box below it is 1024 wide at left 24.
    Control window = MakeControl(kMainWindow, Kind::Window, "", 0, 0, 1287, 768, "翠鸮抽奖系统");
    // What presenter remotes send for "back".
    window.backKeys = {"PgUp", "Left", "Up"};
    window.frameless = true;
    window.blackBackground = true;
    window.windowState = WindowState::Centred;
    d.push_back(window);

    // Root of most controls below: those with parent 图片框1 take coordinates relative to it.
    d.push_back(MakeControl("图片框1", Kind::PictureBox, "", 24, 0, 1024, 768));

    // Top bar.
    d.push_back(MakeControl("外形框31", Kind::Frame, "图片框1", 8, -8, 1008, 32));
    d.push_back(SuperButton("超级按钮3", 4, 4, 84, 32, "设  置", "重置抽奖"));
    d.push_back(SuperButton("超级按钮9", 96, 4, 84, 32, "重  置", "重置抽奖"));
    d.push_back(SuperButton("超级按钮4", 188, 4, 84, 32, "保  存", "保存抽奖数据"));
    d.push_back(SuperButton("超级按钮1", 284, 4, 84, 32, "关闭音效"));
    d.push_back(SuperButton("超级按钮2", 388, 4, 84, 32, "最小化软件"));
    d.push_back(SuperButton("超级按钮10", 484, 4, 84, 32, "关于软件"));
    // The three corner buttons each take a one-character caption drawn in the Marlett symbol font,
    // are 24 square at top 8 in the bar, and start hidden.
    for (auto [name, left, caption, hint] : {std::tuple{"最前显示", 900, "h", "打开总在最前"},
                                             std::tuple{"超级按钮6", 940, "0", "最小窗口"},
                                             std::tuple{"超级按钮7", 980, "r", "退出程序"}}) {
        Control c = SuperButton(name, left, 8, 24, 24, caption, hint);
        c.symbolFont = "Marlett";
        c.visible = false;
        d.push_back(c);
    }

    // Prize board.
    d.push_back(MakeControl("外形框1", Kind::Frame, "图片框1", 176, 120, 336, 544));
    d.push_back(WithFont(MakeControl("透明标签7", Kind::TransparentLabel, "外形框1", 3, 12, 336, 45,
                                     "2017年获奖名单"),
                         "宋体", 37, true));
    d.push_back(WithFont(
        MakeControl("二等奖标签1", Kind::Label, "外形框1", 97, 51, 184, 32, "特等奖:(共一名)"),
        "黑体", 20, true));
    // The special prize gets a single larger slot, a 143 x 78 frame with a 141 x 76 label again
    // offset 2, 2, and a 24-pixel font rather than the rows' 18.
    d.push_back(MakeControl("框_特等奖1", Kind::Frame, "外形框1", 108, 85, 143, 78));
    Control special =
        WithFont(MakeControl("特等奖1", Kind::Label, "框_特等奖1", 2, 2, 141, 76, "待抽奖"), "宋体",
                 24, true);
    special.personName = true;
    d.push_back(special);
    d.push_back(WithFont(
        MakeControl("一等奖标签", Kind::Label, "外形框1", 95, 169, 184, 24, "一等奖:(共五名)"),
        "黑体", 18, true));
    // Tab control with one page, 1; every SlotRow and the second and third prize headings are
    // parented to it, so their tops count from its top at 204.
    Control tabs = MakeControl("选择夹1", Kind::TabControl, "外形框1", 6, 204, 322, 360);
    tabs.pages = {"1"};
    d.push_back(tabs);
    // First prize has one row of five at top 4, second prize two rows (1 to 5, 6 to 10), third
    // prize four rows (1 to 20): 35 row slots in all.
    SlotRow(d, "一等奖", 1, 4);
    d.push_back(WithFont(
        MakeControl("二等奖标签", Kind::Label, "选择夹1", 85, 40, 180, 26, "二等奖:(共十名)"),
        "黑体", 18, true));
    SlotRow(d, "二等奖", 1, 70);
    SlotRow(d, "二等奖", 6, 110);
    d.push_back(WithFont(
        MakeControl("三等奖标签", Kind::Label, "选择夹1", 74, 145, 207, 26, "三等奖:(共二十名)"),
        "黑体", 18, true));
    SlotRow(d, "三等奖", 1, 176);
    SlotRow(d, "三等奖", 6, 216);
    SlotRow(d, "三等奖", 11, 256);
    SlotRow(d, "三等奖", 16, 295);

    // Start button, drum labels, titles.
    Control start =
        MakeControl("超级按钮5", Kind::SuperButton, "图片框1", 568, 527, 200, 48, "开始抽奖");
    start.hint = Utf8ToGbk("点击开始");
    // What presenter remotes send for "next".
    start.keys = {"Space", "Return", "Enter", "PgDown", "Right", "Down"};
    d.push_back(start);
    // Drum tops in index order; sorted they run 256, 302, 348, 394, 440, 46 apart, so drum 3 is
    // the lowest and drums 4 and 5 sit between 2 and 3.
    const int kDrumTops[] = {256, 302, 440, 348, 394};
    for (int k = 0; k < 5; ++k) {
        // Each drum's control name comes from DrumLabel(k + 1), numbered 1 to 5.
        Control drum = WithFont(MakeControl(DrumLabel(k + 1).control, Kind::TransparentLabel,
                                            "图片框1", 530, kDrumTops[k], 200, 50, "祝君中奖"),
                                "宋体", 49, true);
        drum.personName = true;
        d.push_back(drum);
    }
    // Left -24 against the picture box's left of 24 puts this 1128-wide title at the window's left
    // edge.
    d.push_back(WithFont(MakeControl("透明标签6", Kind::TransparentLabel, "图片框1", -24, 104, 1128,
                                     96, "翠鸮软件工作室"),
                         "宋体", 69, true));
    d.push_back(WithFont(
        MakeControl("透明标签8", Kind::TransparentLabel, "图片框1", 496, 24, 456, 88, "2017年"),
        "黑体", 64, true));

    // The board of a prize programme and the grid of a press of many winners: hidden until
    // the draw lays them out.
    for (int row = 1; row <= kBoardRows; ++row) {
        // One heading per board row and kBoardRows x kBoardColumns cells, all parented to the
        // prize board 外形框1 and sized 10 x 10 at 0, 0 until placed; the grid cells below are
        // parented to the picture box instead.
        Control heading = WithFont(
            MakeControl(BoardHeadingLabel(row).control, Kind::Label, "外形框1", 0, 0, 10, 10, ""),
            "黑体", 24, true);
        heading.visible = false;
        d.push_back(heading);
    }
    for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
        Control cell = WithFont(
            MakeControl(BoardCellLabel(k).control, Kind::Label, "外形框1", 0, 0, 10, 10, ""),
            "宋体", 24, true);
        cell.visible = false;
        cell.personName = true;
        d.push_back(cell);
    }
    Control page =
        WithFont(MakeControl(BoardPageLabel().control, Kind::Label, "外形框1", 0, 0, 10, 10, ""),
                 "黑体", 18, false);
    page.visible = false;
    d.push_back(page);
    // Grid cells use a 40-pixel transparent label, larger than the board's 24.
    for (int k = 1; k <= kGridCells; ++k) {
        Control cell = WithFont(
            MakeControl(GridCell(k).control, Kind::TransparentLabel, "图片框1", 0, 0, 10, 10, ""),
            "宋体", 40, true);
        cell.visible = false;
        cell.personName = true;
        d.push_back(cell);
    }

    // What the next draw is committed to, in the bottom right corner until its first press
    // (the engine places it and fills it in).
    Control proof = MakeControl(ProofFrame().control, Kind::Frame, "图片框1", 884, 608, 380, 176);
    proof.visible = false;
    d.push_back(proof);
    // The text takes 204 pixels from left 12 and the QR code a 156 square from 216, both 10 from
    // the frame's top: 216 + 156 = 372 of the frame's 380.
    d.push_back(WithFont(
        MakeControl(ProofText().control, Kind::Label, ProofFrame().control, 12, 10, 204, 156),
        "黑体", 14, true));
    d.push_back(
        MakeControl(ProofCode().control, Kind::QrCode, ProofFrame().control, 216, 10, 156, 156));

    // Notices to the hall, on the stage clear of the board and the drums, and the winners of
    // a prize shown big; the draw places, sizes and fills them.
    Control notice = MakeControl(NoticeFrame().control, Kind::Frame, "图片框1", 0, 0, 360, 120);
    notice.visible = false;
    d.push_back(notice);
    d.push_back(WithFont(
        MakeControl(NoticeText().control, Kind::Label, NoticeFrame().control, 16, 16, 328, 88),
        "黑体", 24, true));
    // The title fills the top 60 of the 400 x 300 frame and the names the remaining 240.
    Control spotlight =
        MakeControl(SpotlightFrame().control, Kind::Frame, "图片框1", 0, 0, 400, 300);
    spotlight.visible = false;
    d.push_back(spotlight);
    d.push_back(WithFont(MakeControl(SpotlightTitle().control, Kind::TransparentLabel,
                                     SpotlightFrame().control, 0, 0, 400, 60),
                         "黑体", 50, true));
    d.push_back(WithFont(MakeControl(SpotlightNames().control, Kind::TransparentLabel,
                                     SpotlightFrame().control, 0, 60, 400, 240),
                         "宋体", 100, true));

    // The top bar's hint, centred under the top edge by start-up.
    Control hint = WithFont(MakeControl(TopBarHintLine().control, Kind::Label, "图片框1", 340, 0,
                                        600, 20, "鼠标移到屏幕最上方，打开设置、重置、保存等按钮"),
                            "黑体", 15, false);
    hint.visible = false;
    d.push_back(hint);

    // Invisible components.
    d.push_back(Dialog("通用对话框1", 1, "获奖名单", "文本文档（*.txt）|（*.txt）"));
    d.push_back(Dialog("通用对话框2", 0, "", "图片*.jpg|*.jpg"));
    d.push_back(Dialog("通用对话框3", 0, "", "音乐*.wav|*.wav"));
    // One roll timer for each index 1 to 5, named by RollTimer.
    for (int k = 1; k <= 5; ++k) {
        d.push_back(Timer(RollTimer(k).control));
    }
    // One timer per listed control, named 时钟1_ followed by the control's name, e.g. 时钟1_外形框1; the
    // top bar's timer is pushed separately after the loop.
    for (const char* follow : {"透明标签1", "透明标签2", "透明标签3", "透明标签4", "透明标签5",
                               "透明标签6", "透明标签8", "外形框1", "超级按钮5"}) {
        d.push_back(Timer(std::string("时钟1_") + follow));
    }
    d.push_back(Timer("时钟1_外形框31"));

    // Hidden; the items below are parented to it by the name 设置 and, in the two loops, use their
    // caption as their name.
    Control menu = MakeControl("设置", Kind::Menu, "", 0, 0, 0, 0, "设置");
    menu.visible = false;
    d.push_back(menu);
    for (const char* item : {"基本设置", "保存中奖", "背景音乐", "背景图片"}) {
        d.push_back(MakeControl(item, Kind::MenuItem, "设置", 0, 0, 0, 0, item));
    }
    // Only before a draw's first press.
    Control outside =
        MakeControl(OutsideValueItem().control, Kind::MenuItem, "设置", 0, 0, 0, 0, "输入外部值");
    outside.disabled = true;
    d.push_back(outside);
    // The screens submenu and its kScreenItems entries start hidden, with their control names as
    // captions.
    Control screens =
        MakeControl(ScreensMenu().control, Kind::Menu, "设置", 0, 0, 0, 0, ScreensMenu().control);
    screens.visible = false;
    d.push_back(screens);
    for (int k = 0; k < kScreenItems; ++k) {
        Control item = MakeControl(ScreenItem(k).control, Kind::MenuItem, ScreensMenu().control, 0,
                                   0, 0, 0, ScreenItem(k).control);
        item.visible = false;
        d.push_back(item);
    }
    d.push_back(
        MakeControl(ExtraPrizeItem().control, Kind::MenuItem, "设置", 0, 0, 0, 0, "加抽奖项…"));
    d.push_back(
        MakeControl(RedrawItem().control, Kind::MenuItem, "设置", 0, 0, 0, 0, "补抽中奖者…"));
    for (const char* item : {"最小化", "退出软件"}) {
        d.push_back(MakeControl(item, Kind::MenuItem, "设置", 0, 0, 0, 0, item));
    }
    return d;
}

}  // namespace lottery
