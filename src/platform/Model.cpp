/*
 * Keeps each window's controls by name and in declaration order, and routes changes and events
 * through them. AddWindow builds a window; At and Mutable look controls up and throw
 * std::out_of_range for unknown names. Setters write through Assign, which reports whether the
 * value differed, and only then call Notify, which tells a copy of the observer list. Operator
 * input must pass Reachable before Raise runs the stored handler.
 */
#include "platform/Model.h"

#include <algorithm>
#include <stdexcept>

namespace lottery {

// Builds the window in a local WindowData, so a throw leaves windows_ untouched; a second window
// of the same name replaces the first.
void Model::AddWindow(std::vector<Control> design) {
    if (design.empty() || design.front().kind != Kind::Window) {
        throw std::invalid_argument("a window design starts with the window");
    }
    WindowData data;
    const std::string name = design.front().name;
    for (auto& c : design) {
        // A parent must already be in the map, so parent chains always end and Reachable's walk
        // terminates.
        if (!c.parent.empty() && !data.controls.count(c.parent)) {
            throw std::invalid_argument("container declared after its content: " + c.name);
        }
        data.order.push_back(c.name);
        // The failure message reads order.back() because emplace may already have moved from c.
        if (!data.controls.emplace(c.name, std::move(c)).second) {
            throw std::invalid_argument("control declared twice: " + data.order.back());
        }
    }
    windows_[name] = std::move(data);
}

const Control& Model::At(const ControlRef& ref) const {
    auto w = windows_.find(ref.window);
    if (w == windows_.end()) {
        throw std::out_of_range("no window " + ref.window);
    }
    auto c = w->second.controls.find(ref.control);
    if (c == w->second.controls.end()) {
        throw std::out_of_range("no control " + ref.control + " in " + ref.window);
    }
    return c->second;
}

Control& Model::Mutable(const ControlRef& ref) {
    // The const_cast is valid because windows_ itself is not const here.
    return const_cast<Control&>(At(ref));
}

const std::vector<std::string>& Model::Order(const std::string& window) const {
    return windows_.at(window).order;
}

std::vector<std::string> Model::Windows() const {
    std::vector<std::string> names;
    for (const auto& [name, data] : windows_) {
        names.push_back(name);
    }
    return names;
}

void Model::Notify(const ControlRef& ref, Prop prop) {
    // Copy: an observer may add or remove observers while being told.
    auto observers = observers_;
    for (ModelObserver* o : observers) {
        o->Changed(ref, prop);
    }
}

namespace {
// Returns whether the field changed, so setters skip Notify when a value is written again
// unchanged.
template <typename T>
bool Assign(T& field, T value) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}
}  // namespace

void Model::SetCaption(const ControlRef& ref, std::string text) {
    if (Assign(Mutable(ref).caption, std::move(text))) {
        Notify(ref, Prop::Caption);
    }
}

void Model::SetHint(const ControlRef& ref, std::string text) {
    if (Assign(Mutable(ref).hint, std::move(text))) {
        Notify(ref, Prop::Hint);
    }
}

void Model::SetFont(const ControlRef& ref, Font font) {
    if (Assign(Mutable(ref).font, std::move(font))) {
        Notify(ref, Prop::Font);
    }
}

void Model::SetVisible(const ControlRef& ref, bool visible) {
    if (Assign(Mutable(ref).visible, visible)) {
        Notify(ref, Prop::Visible);
    }
}

void Model::SetDisabled(const ControlRef& ref, bool disabled) {
    if (Assign(Mutable(ref).disabled, disabled)) {
        Notify(ref, Prop::Disabled);
    }
}

void Model::Move(const ControlRef& ref, std::optional<int> left, std::optional<int> top,
                 std::optional<int> width, std::optional<int> height) {
    Control& c = Mutable(ref);
    bool changed = false;
    // Plain |= rather than || so every given field is assigned even after an earlier one changed;
    // && skips Assign for an absent optional.
    changed |= left && Assign(c.left, *left);
    changed |= top && Assign(c.top, *top);
    changed |= width && Assign(c.width, *width);
    changed |= height && Assign(c.height, *height);
    if (changed) {
        Notify(ref, Prop::Geometry);
    }
}

void Model::SetPeriod(const ControlRef& ref, int ms) {
    // Negative periods clamp to 0, so SetPeriod(ref, -5) stores 0 and stops the timer.
    if (Assign(Mutable(ref).period, std::max(ms, 0))) {
        Notify(ref, Prop::Period);
    }
}

void Model::SetPicture(const ControlRef& ref, std::string bytes) {
    // Always tell: the same file may have been rewritten by the operator.
    Mutable(ref).picture = std::move(bytes);
    Notify(ref, Prop::Picture);
}

void Model::SetCurrentPage(const ControlRef& ref, int page) {
    if (Assign(Mutable(ref).currentPage, page)) {
        Notify(ref, Prop::CurrentPage);
    }
}

void Model::SetItems(const ControlRef& ref, std::vector<std::string> items) {
    Control& c = Mutable(ref);
    if (Assign(c.items, std::move(items))) {
        Notify(ref, Prop::Items);
    }
    // A selection still in range is kept even if its item text changed; e.g. selection 4 with 3
    // new items becomes -1, told after Items.
    if (c.selection >= static_cast<int>(c.items.size())) {
        SetSelection(ref, -1);
    }
}

void Model::SetSelection(const ControlRef& ref, int index) {
    Control& c = Mutable(ref);
    // Any out-of-range index, e.g. 3 with 3 items, becomes -1.
    if (index < 0 || index >= static_cast<int>(c.items.size())) {
        index = -1;
    }
    if (Assign(c.selection, index)) {
        Notify(ref, Prop::Selection);
    }
}

void Model::SetChecked(const ControlRef& ref, bool checked) {
    Control& c = Mutable(ref);
    // Other radio boxes of the group are unchecked and told first, so observers never see two
    // checked at once; unchecking touches only this control.
    if (checked && c.kind == Kind::RadioBox) {
        for (const auto& name : Order(ref.window)) {
            ControlRef other{ref.window, name};
            const Control& o = At(other);
            if (name != ref.control && o.kind == Kind::RadioBox && o.group == c.group &&
                o.checked) {
                Mutable(other).checked = false;
                Notify(other, Prop::Checked);
            }
        }
    }
    if (Assign(c.checked, checked)) {
        Notify(ref, Prop::Checked);
    }
}

void Model::SetWindowState(const ControlRef& window, WindowState state) {
    if (Assign(Mutable(window).windowState, state)) {
        Notify(window, Prop::WindowState);
    }
}

void Model::SetTopMost(const ControlRef& window, bool topMost) {
    if (Assign(Mutable(window).topMost, topMost)) {
        Notify(window, Prop::TopMost);
    }
}

void Model::SetFileName(const ControlRef& ref, std::string path) {
    if (Assign(Mutable(ref).fileName, std::move(path))) {
        Notify(ref, Prop::FileName);
    }
}

void Model::SetInitialDir(const ControlRef& ref, std::string gbkDir) {
    Mutable(ref).initialDir = std::move(gbkDir);
}

void Model::Focus(const ControlRef& ref) {
    // At is called only so an unknown control throws before observers are told.
    At(ref);
    Notify(ref, Prop::Focus);
}

void Model::Redraw(const ControlRef& ref) {
    At(ref);
    Notify(ref, Prop::Redraw);
}

std::string Model::ItemText(const ControlRef& ref, int index) const {
    const Control& c = At(ref);
    if (index < 0 || index >= static_cast<int>(c.items.size())) {
        return {};
    }
    // Returns a copy of the item text.
    return c.items[static_cast<std::size_t>(index)];
}

void Model::AddObserver(ModelObserver* observer) {
    // No duplicate check: an observer added twice is told twice, and RemoveObserver drops every
    // copy.
    observers_.push_back(observer);
}

void Model::RemoveObserver(ModelObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Model::On(const ControlRef& ref, Event event, Handler handler) {
    // Validates the control first; a second handler for the same event replaces the first.
    At(ref);
    handlers_[{ref.window, ref.control}][event] = std::move(handler);
}

void Model::OnCanClose(const std::string& window, std::function<bool()> handler) {
    closeHandlers_[window] = std::move(handler);
}

void Model::Raise(const ControlRef& ref, Event event) {
    auto h = handlers_.find({ref.window, ref.control});
    if (h == handlers_.end()) {
        return;
    }
    auto e = h->second.find(event);
    if (e == h->second.end()) {
        return;
    }
    Handler handler = e->second;  // a copy: the handler may replace itself
    handler();
}

// Walks from the control up its parent chain, each link enabled and visible, then checks the
// window too, since controls without a parent end the walk on themselves.
bool Model::Reachable(const ControlRef& ref) const {
    std::string name = ref.control;
    for (;;) {
        const Control& c = At({ref.window, name});
        if (c.disabled || !c.visible) {
            return false;
        }
        if (c.parent.empty()) {
            break;
        }
        name = c.parent;
    }
    if (ref.control != ref.window) {
        const Control& w = At({ref.window, ref.window});
        return !w.disabled && w.visible;
    }
    return true;
}

bool Model::Input(const ControlRef& ref, Event event) {
    if (!Reachable(ref)) {
        return false;
    }
    Raise(ref, event);
    return true;
}

bool Model::CanClose(const std::string& window) {
    auto h = closeHandlers_.find(window);
    // A window without a close handler may always close.
    return h == closeHandlers_.end() || h->second();
}

}  // namespace lottery
