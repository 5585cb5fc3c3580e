/*
 * Builds a design with one control of each kind inside a single test window, and a fixture that
 * loads it into a Model and builds and shows a View. The fixture registers a handler for a fixed
 * list of events on every control of that window; each handler appends "name Event" to log. Tests
 * reach widgets by control name through W and As and compare log with the entries they expect.
 */
#pragma once
// A window with one control of every kind, and a log of the events the view raises.
#include <QApplication>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Design.h"
#include "platform/Gbk.h"
#include "platform/Model.h"
#include "qt/View.h"

namespace lottery::qt::testing {

// Name of the test window; controls placed directly in it name it as their parent.
inline constexpr const char* kWindow = "窗口";

inline std::vector<Control> TestWindowDesign() {
    std::vector<Control> d;
    // The window is 480 x 360 and marked visible, so ShowWindows shows it.
    Control window = MakeControl(kWindow, Kind::Window, "", 0, 0, 480, 360, "测试窗口");
    window.visible = true;
    d.push_back(window);
    // "标签" has "框" as its parent and "页内标签" has "选择夹", so both are nested controls, not direct
    // children of the window.
    d.push_back(MakeControl("框", Kind::Frame, kWindow, 10, 10, 200, 120));
    d.push_back(MakeControl("标签", Kind::Label, "框", 5, 5, 120, 24, "标签文字"));
    d.push_back(MakeControl("透明标签", Kind::TransparentLabel, kWindow, 220, 10, 120, 24, "透明"));
    Control button =
        MakeControl("超级按钮", Kind::SuperButton, kWindow, 220, 40, 100, 32, "开始抽奖");
    button.hint = Utf8ToGbk("点击开始");
    button.keys = {"Space", "PgDown"};
    d.push_back(button);
    d.push_back(MakeControl("按钮", Kind::Button, kWindow, 330, 40, 80, 32, "确认"));
    Control edit = MakeControl("编辑框", Kind::EditBox, kWindow, 10, 140, 200, 22, "");
    // Holds at most 16 bytes; the text-input tests type past this limit.
    edit.maxBytes = 16;
    d.push_back(edit);
    Control box = MakeControl("多行", Kind::EditBox, kWindow, 220, 80, 200, 100, "");
    box.multiLine = true;
    d.push_back(box);
    // The combo box and list box items are GBK strings, converted from UTF-8 literals.
    Control combo = MakeControl("组合框", Kind::ComboBox, kWindow, 10, 170, 80, 22);
    combo.items = {Utf8ToGbk("三"), Utf8ToGbk("五")};
    d.push_back(combo);
    // Two radio buttons 25 pixels apart share group "g".
    for (auto [name, top] : {std::pair{"单选1", 170}, std::pair{"单选2", 195}}) {
        Control radio = MakeControl(name, Kind::RadioBox, kWindow, 100, top, 80, 22, name);
        radio.group = "g";
        d.push_back(radio);
    }
    d.push_back(MakeControl("选择框", Kind::CheckBox, kWindow, 190, 170, 80, 22, "持续"));
    Control list = MakeControl("列表", Kind::ListBox, kWindow, 360, 200, 110, 120);
    list.items = {Utf8ToGbk("三等奖"), Utf8ToGbk("二等奖")};
    d.push_back(list);
    Control tabs = MakeControl("选择夹", Kind::TabControl, kWindow, 10, 220, 200, 120);
    tabs.pages = {"1", "2"};
    d.push_back(tabs);
    d.push_back(MakeControl("页内标签", Kind::Label, "选择夹", 4, 4, 80, 20, "页内"));
    d.push_back(MakeControl("图片框", Kind::PictureBox, kWindow, 250, 200, 100, 80));
    // A timer with no parent and an empty rectangle.
    d.push_back(MakeControl("时钟", Kind::Timer, "", 0, 0, 0, 0));
    return d;
}

class ViewFixture {
  public:
    // The design is added before Build, so the view creates widgets for every control. Created and
    // Selected are not in the event list, so log never records them.
    ViewFixture() : view(model) {
        model.AddWindow(TestWindowDesign());
        view.Build();
        view.ShowWindows();
        for (const std::string& name : model.Order(kWindow)) {
            for (Event e :
                 {Event::Click, Event::RightPress, Event::RightRelease, Event::LeftPress,
                  Event::DoubleClick, Event::Tick, Event::ListClosed, Event::TabChanged}) {
                // name and e are captured by value because the loop variables go out of scope
                // before any event fires.
                model.On({kWindow, name}, e, [this, name, e] { log.push_back(Entry(name, e)); });
            }
        }
        QApplication::processEvents();
    }

    static std::string Entry(const std::string& name, Event e) {
        // The table is indexed by the Event's integer value, so its order has to follow the order
        // of Event.
        static const char* const kNames[] = {
            "Created",     "Click", "RightPress", "RightRelease", "LeftPress",
            "DoubleClick", "Tick",  "Selected",   "ListClosed",   "TabChanged"};
        return name + " " + kNames[static_cast<int>(e)];
    }

    static ControlRef Ref(const char* name) { return {kWindow, name}; }
    QWidget* W(const char* name) { return view.Widget(Ref(name)); }
    template <typename T>
    T* As(const char* name) {
        // dynamic_cast yields null when the widget is not of type T or when no widget exists for
        // the name.
        return dynamic_cast<T*>(W(name));
    }

    // The model is declared before the view because `view(model)` needs it built first.
    Model model;
    View view;
    // Entries appended by the event handlers, in the order the view raised the events.
    std::vector<std::string> log;
};

}  // namespace lottery::qt::testing
