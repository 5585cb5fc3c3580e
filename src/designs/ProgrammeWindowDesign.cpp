/*
 * Builds the controls of the hidden 奖项设置 window: a list of prizes, edit boxes for the name, count
 * and per-draw count with their labels, buttons to add, change, delete, reorder and save, and a
 * preset combo box. Every control but the window goes through the local helpers, which parent it
 * to kProgrammeWindow; the window itself is built field by field.
 */
#include "designs/ProgrammeWindowDesign.h"

#include "platform/Design.h"
#include "platform/Gbk.h"

namespace lottery {

namespace {

// Parents every control to kProgrammeWindow.
Control Make(const char* name, Kind kind, int left, int top, int width, int height,
             const char* utf8Caption = "") {
    return MakeControl(name, kind, kProgrammeWindow, left, top, width, height, utf8Caption);
}

// Edit boxes are 20 high; maxBytes caps the entry in bytes: 20 for the name, since GBK stores each
// Chinese character in two bytes and the hint allows ten, 3 for the count (up to 500) and 2 for
// the per-draw count (up to 50).
Control Edit(const char* name, int left, int top, int width, int maxBytes, const char* hint) {
    Control c = Make(name, Kind::EditBox, left, top, width, 20);
    c.maxBytes = maxBytes;
    c.hint = Utf8ToGbk(hint);
    return c;
}

// Buttons are 28 high; the caption goes through Make and the hint is stored as GBK.
Control Button(const char* name, int left, int top, int width, const char* caption,
               const char* hint) {
    Control c = Make(name, Kind::Button, left, top, width, 28, caption);
    c.hint = Utf8ToGbk(hint);
    return c;
}

}  // namespace

// Declared in the order the Tab key goes through it: the list, the boxes, what they do, the
// presets, then saving.
std::vector<Control> ProgrammeWindowDesign() {
    std::vector<Control> d;
    // Built by hand rather than through Make: it has no parent, starts hidden, and its caption is
    // converted to GBK here.
    Control window;
    window.name = kProgrammeWindow;
    window.kind = Kind::Window;
    window.caption = Utf8ToGbk("奖项设置");
    window.width = 500;
    window.height = 344;
    window.visible = false;
    window.windowState = WindowState::Centred;
    d.push_back(window);

    d.push_back(Make("标签1", Kind::Label, 8, 8, 240, 16, "抽奖顺序（从上往下抽）："));
    d.push_back(Make("奖项列表", Kind::ListBox, 8, 28, 240, 236));
    d.push_back(Make("标签2", Kind::Label, 260, 30, 60, 16, "奖项名称"));
    d.push_back(Edit("奖项名称", 324, 28, 168, 20, "最多10个中文字符，不能有“|”"));
    d.push_back(Make("标签3", Kind::Label, 260, 58, 60, 16, "人数"));
    d.push_back(Edit("奖项人数", 324, 56, 56, 3, "1 到 500"));
    d.push_back(Make("标签4", Kind::Label, 388, 58, 104, 16, "（1 到 500）"));
    d.push_back(Make("标签5", Kind::Label, 260, 86, 60, 16, "每次抽取"));
    d.push_back(Edit("每次人数", 324, 84, 56, 2, "1 到 50，不多于人数"));
    d.push_back(Make("标签6", Kind::Label, 388, 86, 104, 16, "（1 到 50）"));
    // Buttons in a row sit 78 apart, 74 wide with a 4-pixel gap.
    d.push_back(Button("添加奖项", 260, 116, 74, "添加",
                       "按上面填写的名称和人数，在选中的奖项后面添加一个奖项"));
    d.push_back(Button("修改奖项", 338, 116, 74, "修改", "把选中的奖项改成上面填写的名称和人数"));
    d.push_back(Button("删除奖项", 416, 116, 76, "删除", "删除选中的奖项"));
    d.push_back(Button("上移奖项", 260, 148, 74, "上移", "选中的奖项提前一个抽取"));
    d.push_back(Button("下移奖项", 338, 148, 74, "下移", "选中的奖项推后一个抽取"));
    d.push_back(Make("标签7", Kind::Label, 260, 192, 232, 16, "经典方案（特等奖一名）："));
    Control presets = Make("经典方案", Kind::ComboBox, 260, 212, 232, 20);
    presets.hint = Utf8ToGbk("选中一个方案，列表换成它的奖项；保存后才生效");
    d.push_back(presets);
    d.push_back(Make("奖项总人数", Kind::Label, 8, 272, 240, 16, "中奖人数:"));
    d.push_back(Button("保存奖项", 316, 300, 86, "保存",
                       "保存奖项设置；配置窗口的三个人数下拉框随后不再起作用"));
    d.push_back(Button("关闭奖项设置", 406, 300, 86, "关闭", "关闭窗口，没有保存的修改不保留"));
    d.push_back(Button("使用经典设置", 8, 300, 120, "使用三个下拉框",
                       "删除保存的奖项设置，奖项重新由配置窗口的三个人数下拉框决定"));
    return d;
}

}  // namespace lottery
