#pragma once
// The named-control model: the program's windows and their controls by name, as a passive store
// that tells its observers about every change. Logic reads and writes controls only here; the Qt
// layer mirrors the model into widgets and reports the operator's input back as events.
// No widgets needed.
//
// Control and window names are identifiers in UTF-8 (as in the sources); every text a
// control holds (caption, hint, items, file name, filter) is GBK bytes.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lottery {

inline constexpr const char* kMainWindow = "启动窗口";
inline constexpr const char* kConfigWindow = "配置";
inline constexpr const char* kProgrammeWindow = "奖项设置";

struct ControlRef {
    std::string window;
    std::string control;  // equal to window for the window itself
    bool operator==(const ControlRef&) const = default;
};

inline ControlRef Main(const char* control) {
    return {kMainWindow, control};
}
inline ControlRef MainWindowRef() {
    return {kMainWindow, kMainWindow};
}
inline ControlRef Config(const char* control) {
    return {kConfigWindow, control};
}
inline ControlRef ConfigWindowRef() {
    return {kConfigWindow, kConfigWindow};
}

enum class Kind {
    Window,
    Label,
    TransparentLabel,
    SuperButton,  // custom-drawn button with caption and hint
    Button,
    EditBox,
    ComboBox,
    RadioBox,
    CheckBox,
    Frame,  // rectangle frame
    TabControl,
    PictureBox,
    Timer,
    FileDialog,
    Menu,
    MenuItem,
    QrCode,   // a QR code of its caption
    ListBox,  // a list of items, one of them selected
};

enum class WindowState { Normal = 0, Centred = 1, Minimised = 2, Maximised = 3 };

struct Font {
    std::string face;  // UTF-8 face name as designed, e.g. "宋体"
    int pixelHeight = 0;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

enum class Prop {
    Caption,
    Hint,
    Visible,
    Disabled,
    Geometry,
    Period,
    Picture,
    CurrentPage,
    Selection,
    Checked,
    WindowState,
    TopMost,
    FileName,
    Items,
    Focus,   // a request, no stored value
    Redraw,  // a request, no stored value
    Font,
};

enum class Event {
    Created,
    Click,
    RightPress,
    RightRelease,
    LeftPress,
    DoubleClick,  // left button, twice
    Tick,
    Selected,
    ListClosed,
    TabChanged,
    NextKey,  // on a window: a presenter remote's "next" or the space bar
    BackKey,  // on a window: a presenter remote's "back"
};

struct Control {
    std::string name;
    Kind kind = Kind::Label;
    std::string parent;   // containing control; empty for a window and for invisible components
    std::string caption;  // label and button text, edit box content, window title
    std::string hint;
    bool visible = true;
    bool disabled = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Font font;
    // timer
    int period = 0;
    // picture box: bytes of a picture file
    std::string picture;
    // tab control: page titles and current page
    std::vector<std::string> pages;
    int currentPage = 0;
    // combo box, list box and menu: items; the selected index, -1 for none
    std::vector<std::string> items;
    int selection = -1;
    // radio and check box
    bool checked = false;
    std::string group;  // radio boxes of one group exclude each other
    // edit box
    int maxBytes = 0;  // typed-length limit in GBK bytes, 0 for none
    bool readOnly = false;
    bool multiLine = false;
    // file dialog: 0 open, 1 save
    int dialogKind = 0;
    std::string fileName;
    std::string filter;  // description and pattern pairs joined by '|'
    std::string initialDir;
    // window
    WindowState windowState = WindowState::Normal;
    bool topMost = false;
    bool frameless = false;
    bool blackBackground = false;
    std::string symbolFont;  // super button drawn with a symbol font
    // Keys that click the button while its window has the keyboard ("Space", "PgDown" …).
    std::vector<std::string> keys;
    // On a window: keys that tell it BackKey while it has the keyboard ("PgUp" …).
    std::vector<std::string> backKeys;
    // A label that shows a person: a namesake's distinction is drawn smaller than the name.
    bool personName = false;
};

class ModelObserver {
  public:
    virtual ~ModelObserver() = default;
    virtual void Changed(const ControlRef& ref, Prop prop) = 0;
};

class Model {
  public:
    using Handler = std::function<void()>;

    // Declares a window: the first control is the window itself (kind Window), the rest in
    // creation order, every container before what it contains.
    void AddWindow(std::vector<Control> design);
    const Control& At(const ControlRef& ref) const;  // throws std::out_of_range
    // Names of a window's controls in declaration order, the window first.
    const std::vector<std::string>& Order(const std::string& window) const;
    std::vector<std::string> Windows() const;

    // Reads.
    const std::string& Caption(const ControlRef& ref) const { return At(ref).caption; }
    bool Visible(const ControlRef& ref) const { return At(ref).visible; }
    bool Disabled(const ControlRef& ref) const { return At(ref).disabled; }
    int Period(const ControlRef& ref) const { return At(ref).period; }

    // Writes; each tells the observers when the value changed.
    void SetCaption(const ControlRef& ref, std::string text);
    void SetHint(const ControlRef& ref, std::string text);
    void SetFont(const ControlRef& ref, Font font);
    void SetVisible(const ControlRef& ref, bool visible);
    void SetDisabled(const ControlRef& ref, bool disabled);
    void Move(const ControlRef& ref, std::optional<int> left, std::optional<int> top,
              std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt);
    // 0 stops a timer; the value it already has does not restart it.
    void SetPeriod(const ControlRef& ref, int ms);
    void SetPicture(const ControlRef& ref, std::string bytes);
    // Raises no tab-changed event.
    void SetCurrentPage(const ControlRef& ref, int page);
    void SetSelection(const ControlRef& ref, int index);
    // A selection the new items do not reach becomes none.
    void SetItems(const ControlRef& ref, std::vector<std::string> items);
    // Checking a radio box unchecks the others of its group.
    void SetChecked(const ControlRef& ref, bool checked);
    void SetWindowState(const ControlRef& window, WindowState state);
    void SetTopMost(const ControlRef& window, bool topMost);
    void SetFileName(const ControlRef& ref, std::string path);
    // A dialog reads its folder when it is shown, so no observer is told.
    void SetInitialDir(const ControlRef& ref, std::string gbkDir);
    void Focus(const ControlRef& ref);
    void Redraw(const ControlRef& ref);

    // Item text by index; "" when out of range.
    std::string ItemText(const ControlRef& ref, int index) const;

    void AddObserver(ModelObserver* observer);
    void RemoveObserver(ModelObserver* observer);

    // Handlers, one per control and event.
    void On(const ControlRef& ref, Event event, Handler handler);
    // The answer to a window's close request; without one the window may close.
    void OnCanClose(const std::string& window, std::function<bool()> handler);

    // Runs the handler of the event, if any.
    void Raise(const ControlRef& ref, Event event);
    // Operator input from the view: ignored while the control or a container of it is
    // disabled or hidden. True when it reached the control.
    bool Input(const ControlRef& ref, Event event);
    bool Reachable(const ControlRef& ref) const;
    bool CanClose(const std::string& window);

  private:
    Control& Mutable(const ControlRef& ref);
    void Notify(const ControlRef& ref, Prop prop);

    struct WindowData {
        std::unordered_map<std::string, Control> controls;
        std::vector<std::string> order;
    };
    std::map<std::string, WindowData> windows_;
    std::vector<ModelObserver*> observers_;
    std::map<std::pair<std::string, std::string>, std::map<Event, Handler>> handlers_;
    std::map<std::string, std::function<bool()>> closeHandlers_;
};

}  // namespace lottery
