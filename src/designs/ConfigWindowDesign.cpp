#include "designs/ConfigWindowDesign.h"

#include <string>

#include "platform/Design.h"
#include "platform/Gbk.h"

namespace lottery {

namespace {

Control Make(const char* name, Kind kind, int left, int top, int width, int height,
             const char* utf8Caption = "") {
    // File dialogs are invisible components, not inside the window.
    return MakeControl(name, kind, kind == Kind::FileDialog ? "" : kConfigWindow, left, top, width,
                       height, utf8Caption);
}

Control Edit(const char* name, int left, int top, int width, int height, const char* text,
             int maxBytes) {
    Control c = Make(name, Kind::EditBox, left, top, width, height, text);
    c.maxBytes = maxBytes;
    return c;
}

Control SoundFileBox(const char* name, int top) {
    Control c = Make(name, Kind::EditBox, 89, top, 346, 20);
    c.readOnly = true;
    return c;
}

Control Combo(const char* name, int left, std::initializer_list<const char*> items) {
    Control c = Make(name, Kind::ComboBox, left, 408, 48, 20);
    for (const char* item : items) {
        c.items.push_back(Utf8ToGbk(item));
    }
    // Shows the larger count, which is the plan until a choice is stored.
    c.selection = 1;
    return c;
}

Control Radio(const char* name, int top, int width, const char* caption) {
    Control c = Make(name, Kind::RadioBox, 323, top, width, 20, caption);
    c.group = "显示";
    return c;
}

}  // namespace

std::vector<Control> ConfigWindowDesign() {
    std::vector<Control> d;
    Control window;
    window.name = kConfigWindow;
    window.kind = Kind::Window;
    window.caption = Utf8ToGbk("配置");
    window.width = 710;
    window.height = 587;
    window.visible = false;
    window.windowState = WindowState::Centred;
    d.push_back(window);

    d.push_back(Make("标签2", Kind::Label, 9, 8, 48, 24, "公司名称"));
    d.push_back(Edit("公司名称", 64, 8, 216, 20, "翠鸮软件工作室", 32));
    d.push_back(Make("标签5", Kind::Label, 288, 8, 104, 24, "最多16个中文字符\r\n"));
    d.push_back(Make("标签3", Kind::Label, 9, 40, 48, 24, "获奖标题"));
    d.push_back(Edit("获奖标题", 64, 40, 192, 20, "2017年获奖名单", 16));
    d.push_back(Make("标签6", Kind::Label, 264, 40, 104, 16, "最多8个中文字符"));
    d.push_back(Make("标签4", Kind::Label, 9, 72, 47, 24, "底部年份"));
    d.push_back(Edit("底部年份", 64, 72, 160, 20, "2017年", 12));
    d.push_back(Make("标签7", Kind::Label, 232, 72, 104, 16, "最多6个中文字符"));
    d.push_back(Make("标签1", Kind::Label, 9, 104, 52, 16, "参加抽奖"));
    d.push_back(Edit("编辑人数", 64, 102, 69, 20, "52", 6));
    d.push_back(Make("标签8", Kind::Label, 141, 104, 19, 16, "人"));
    // Both above the buttons' row, whatever the letters' height.
    d.push_back(Radio("单选框2", 92, 71, "显示序号"));
    d.push_back(Radio("单选框3", 114, 70, "显示姓名"));
    d.push_back(Make("按钮1", Kind::Button, 8, 136, 96, 48, "确认"));
    d.push_back(Make("按钮2", Kind::Button, 105, 136, 96, 48, "重新配置"));
    // Says that it leaves the program for web pages; the hint names them. Broken by hand:
    // seven characters fill the button's width.
    d.push_back(Make("按钮10", Kind::Button, 203, 136, 96, 48, "下载背景和音乐\r\n（打开网页）"));
    // Any prizes in any order, in a window of its own; the prize boxes below give the classic
    // plans.
    d.push_back(Make("奖项设置", Kind::Button, 301, 136, 96, 48, "奖项设置…"));
    d.push_back(Make("按钮3", Kind::Button, 400, 2, 74, 182, "导入txt抽奖人"));
    d.push_back(Make("标签13", Kind::Label, 8, 195, 83, 16, "开始抽奖声音"));
    d.push_back(SoundFileBox("开始抽奖", 194));
    d.push_back(Make("按钮4", Kind::Button, 437, 191, 32, 24, "..."));
    d.push_back(Make("标签14", Kind::Label, 8, 222, 75, 16, "抽奖过程声音"));
    d.push_back(SoundFileBox("抽奖过程", 221));
    d.push_back(Make("按钮5", Kind::Button, 437, 218, 32, 24, "..."));
    d.push_back(Make("标签15", Kind::Label, 8, 251, 75, 16, "结束抽奖声音"));
    d.push_back(SoundFileBox("结束抽奖", 248));
    d.push_back(Make("按钮6", Kind::Button, 437, 246, 32, 24, "..."));
    d.push_back(Make("标签9", Kind::Label, 9, 276, 56, 16, "颁奖声音"));
    d.push_back(SoundFileBox("颁奖声音", 274));
    d.push_back(Make("按钮9", Kind::Button, 437, 272, 32, 24, "..."));
    d.push_back(Make("选择框1", Kind::CheckBox, 368, 359, 101, 40, "持续抽奖"));
    d.push_back(Make("透明标签7", Kind::TransparentLabel, 7, 402, 64, 32, "一等奖人数:"));
    d.push_back(Combo("组合框3", 83, {"三", "五"}));
    d.push_back(Make("透明标签5", Kind::TransparentLabel, 139, 402, 64, 32, "二等奖人数:"));
    d.push_back(Combo("组合框1", 213, {"五", "十"}));
    d.push_back(Make("透明标签6", Kind::TransparentLabel, 275, 402, 64, 32, "三等奖人数:"));
    d.push_back(Combo("组合框2", 349, {"十五", "二十"}));
    d.push_back(Make("按钮8", Kind::Button, 401, 400, 74, 155, "保存txt抽奖人"));
    d.push_back(Make("透明标签1", Kind::TransparentLabel, 6, 451, 152, 32, "抽奖人txt路径："));
    d.push_back(Make("透明标签8", Kind::TransparentLabel, 177, 456, 176, 24, "中奖人数:"));
    d.push_back(Make("透明标签2", Kind::TransparentLabel, 6, 487, 393, 60, "抽奖路径"));
    d.push_back(Make("透明标签4", Kind::TransparentLabel, 480, 0, 216, 24,
                     "数字必须按照顺序排列,格式要对！"));
    Control list = Make("编辑框1", Kind::EditBox, 477, 27, 219, 527, "1陈一木1\r\n2吴三禾2");
    list.multiLine = true;
    d.push_back(list);

    Control sounds = Make("通用对话框1", Kind::FileDialog, 160, 104, 32, 24);
    sounds.filter = ".wav";
    d.push_back(sounds);
    Control lists = Make("通用对话框2", Kind::FileDialog, 208, 104, 32, 24);
    // Lists come as text files and as spreadsheets; the first entry offers all of them.
    lists.filter =
        "名单 .txt .csv .xlsx|*.txt;*.csv;*.xlsx|文本 .txt|*.txt|表格 .csv .xlsx|*.csv;*.xlsx|所有文件|*"_gbk;
    lists.initialDir = "";  // set to the run directory when the window is created
    d.push_back(lists);
    return d;
}

}  // namespace lottery
