/*
 * Mirrors the model's windows and controls into Qt widgets and keeps them in step. Build creates
 * each window's widgets in the model's order, storing an Entry per control under its window and
 * control name and mapping each widget back to its control in owners_. Create pushes the stored
 * properties through Apply, and the model then calls Changed for each property it changes, which
 * applies that one property to the widget. applying_ marks the widget signals this raises as
 * mirroring rather than operator input. Window visibility waits for ShowWindows, as does a focus
 * request made before it.
 */
#include "qt/View.h"

#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "designs/Controls.h"
#include "qt/ComboBox.h"
#include "qt/Fonts.h"
#include "qt/LabelWidget.h"
#include "qt/LineEdit.h"
#include "qt/PictureBox.h"
#include "qt/QrCodeWidget.h"
#include "qt/QtText.h"
#include "qt/Screen.h"
#include "qt/SuperButton.h"
#include "qt/TextBox.h"

namespace lottery::qt {

namespace {

// Buttons show '&' as a shortcut mark unless doubled.
QString ButtonText(std::string_view gbk) {
    // DisplayText turns the GBK caption into a QString, then every '&' is doubled; "A&B" becomes
    // "A&&B", which the button shows as "A&B" with no underlined shortcut.
    return DisplayText(gbk).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The main window first: the other windows are owned by it.
std::vector<std::string> MainWindowFirst(const Model& model) {
    // stable_partition moves the entries equal to kMainWindow to the front and keeps the rest in
    // model order; with the main window second in {a, main, c}, the result is {main, a, c}.
    std::vector<std::string> windows = model.Windows();
    std::stable_partition(windows.begin(), windows.end(),
                          [](const std::string& w) { return w == kMainWindow; });
    return windows;
}

}  // namespace

// `what` names the kind of handler in the message; only exceptions derived from std::exception are
// caught here.
void Dispatch(const char* what, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "luckydraw: %s: %s\n", what, e.what());
    }
}

// The filter is installed on the application, so every widget's mouse events pass through
// eventFilter. `follow` defers SetDrawScreen with a zero timer until the screen signal has
// returned; drawScreen_ is a QPointer, so a removed screen reads as null there.
View::View(Model& model) : model_(model) {
    model_.AddObserver(this);
    QCoreApplication::instance()->installEventFilter(this);
    // A projector unplugged or switched to another resolution: the draw follows at once,
    // to the primary screen when its own is gone.
    auto follow = [this] { QTimer::singleShot(0, this, [this] { SetDrawScreen(drawScreen_); }); };
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, follow);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, follow);
}

View::~View() {
    // Widgets being deleted may still signal, and the program's handlers may be gone by now.
    closing_ = true;
    // The application object may already be gone when the view is destroyed after it.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    model_.RemoveObserver(this);
    // Reverse order deletes owned windows before their owners; QPointer yields null for one Qt
    // already deleted with its owner.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        delete it->data();  // owned windows first; a window deleted with its owner is null
    }
}

void View::Build() {
    BuildMainWindow();
    BuildOtherWindows();
}

// Builds only when the model has a main window that has no entry yet, so calling it again, or
// calling Build afterwards, creates nothing twice.
void View::BuildMainWindow() {
    const std::vector<std::string> windows = model_.Windows();
    if (std::find(windows.begin(), windows.end(), kMainWindow) != windows.end() &&
        !entries_.contains({kMainWindow, kMainWindow})) {
        BuildWindow(kMainWindow);
    }
}

// Windows that already have an entry are skipped, so this can follow BuildMainWindow. A window
// made after ShowWindows is shown here at once, since ApplyVisible ignores windows until shown_ is
// set.
void View::BuildOtherWindows() {
    for (const std::string& window : model_.Windows()) {
        if (entries_.contains({window, window})) {
            continue;
        }
        BuildWindow(window);
        auto it = entries_.find({window, window});
        if (shown_ && it != entries_.end()) {
            ApplyVisible(it->second);
        }
    }
}

void View::BuildWindow(const std::string& window) {
    // A centred window is centred before any of its controls is created.
    if (model_.At({window, window}).windowState == WindowState::Centred) {
        Centre({window, window});
    }
    // A control looks up its parent's entry when created; a parent later in the order leaves it
    // with a null container.
    for (const std::string& name : model_.Order(window)) {
        Create(window, model_.At({window, name}));
    }
    // The top bar slides over everything when the pointer reaches the top of the screen.
    auto bar = entries_.find({window, TopBar().control});
    // Raised after every control exists, so the bar stacks above siblings created after it.
    if (bar != entries_.end() && bar->second.widget != nullptr && bar->second.stage) {
        bar->second.widget->raise();
    }
}

void View::Create(const std::string& window, const Control& c) {
    Entry e;
    e.ref = {window, c.name};
    e.kind = c.kind;
    e.stage = model_.At({window, window}).blackBackground;
    QWidget* container = nullptr;
    if (c.kind != Kind::Window) {
        // An empty parent means the window itself.
        auto parent = entries_.find({window, c.parent.empty() ? window : c.parent});
        if (parent != entries_.end()) {
            container = parent->second.container;
        }
    }
    e.widget = MakeWidget(e, c, container);
    if (e.widget != nullptr) {
        owners_[e.widget] = e.ref;
        // A widget with no separate container holds its contained controls itself.
        if (e.container == nullptr) {
            e.container = e.widget;
        }
        // A designed font is kept only for windows and controls that set a face or pixel height,
        // so ApplyFont can rescale it; other widgets keep the font they inherit.
        if (c.kind == Kind::Window || !c.font.face.empty() || c.font.pixelHeight > 0) {
            e.designedFont = FontOf(c.font, e.widget->font());
        }
    }
    // std::map does not move stored elements, so `stored` stays valid for Connect and the signal
    // connections made on it.
    Entry& stored = entries_[{window, c.name}] = std::move(e);
    Connect(stored);
    AddKeys(stored, c);
    // Setting the initial values raises widget signals such as selection changes; applying_ keeps
    // them from counting as input. Visible comes last, after geometry and font; windows wait for
    // ShowWindows or BuildOtherWindows.
    applying_ = true;
    for (Prop p : {Prop::Caption, Prop::Hint, Prop::Disabled, Prop::Geometry, Prop::Period,
                   Prop::CurrentPage, Prop::Selection, Prop::Checked, Prop::TopMost}) {
        Apply(stored, p);
    }
    ApplyFont(stored);
    if (!c.picture.empty()) {
        Apply(stored, Prop::Picture);
    }
    if (c.kind != Kind::Window) {
        Apply(stored, Prop::Visible);
    }
    applying_ = false;
}

QWidget* View::Widget(const ControlRef& ref) const {
    auto it = entries_.find({ref.window, ref.control});
    return it != entries_.end() ? it->second.widget : nullptr;
}

QTimer* View::Timer(const ControlRef& ref) const {
    auto it = entries_.find({ref.window, ref.control});
    return it != entries_.end() ? it->second.timer.get() : nullptr;
}

std::optional<ControlRef> View::ControlOf(const QWidget* widget) const {
    // Walks up from the widget; the first registered one wins, so an inner widget of a control
    // resolves to that control.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        auto it = owners_.find(w);
        if (it != owners_.end()) {
            return it->second;
        }
        if (w->isWindow()) {
            break;  // a message box or popup of its own, not one of ours
        }
    }
    return std::nullopt;
}

void View::ShowWindows() {
    shown_ = true;
    // The main window shows first because the other windows are owned by it.
    for (const std::string& window : MainWindowFirst(model_)) {
        auto it = entries_.find({window, window});
        if (it != entries_.end()) {
            ApplyVisible(it->second);
        }
    }
    // Routed through Changed so the focus is applied once the windows exist and are visible.
    if (pendingFocus_) {
        Changed(*pendingFocus_, Prop::Focus);
        pendingFocus_.reset();
    }
}

void View::Changed(const ControlRef& ref, Prop prop) {
    // Each caption change of the participant box restarts the rewarm timer, so a burst of edits
    // rewarms once they stop. It runs before the echo check, so the operator's own edits count
    // too.
    if (rewarm_.interval() > 0 && prop == Prop::Caption && ref == ParticipantBox()) {
        rewarm_.start();
    }
    // The property an operator write is storing is not written back into the widget that produced
    // it.
    if (echo_ && echo_->first == ref && echo_->second == prop) {
        return;
    }
    auto it = entries_.find({ref.window, ref.control});
    if (it == entries_.end()) {
        // A window not made yet takes the model's state when it is; only a request to
        // focus it has no stored value to take.
        if (prop == Prop::Focus && !shown_) {
            pendingFocus_ = ref;
        }
        return;
    }
    // Saved and restored rather than cleared, because Changed can run while Create or another
    // Apply has applying_ set.
    const bool was = applying_;
    applying_ = true;
    Apply(it->second, prop);
    applying_ = was;
}

void View::Apply(Entry& e, Prop prop) {
    const Control& c = model_.At(e.ref);
    QWidget* w = e.widget;
    switch (prop) {
        case Prop::Caption:
            switch (e.kind) {
                case Kind::Window:
                    w->setWindowTitle(DisplayText(c.caption));
                    break;
                case Kind::Label:
                case Kind::TransparentLabel:
                    static_cast<LabelWidget*>(w)->SetText(DisplayText(c.caption));
                    break;
                case Kind::QrCode:
                    static_cast<QrCodeWidget*>(w)->SetText(DisplayText(c.caption));
                    break;
                case Kind::SuperButton:
                case Kind::Button:
                case Kind::RadioBox:
                case Kind::CheckBox:
                    static_cast<QAbstractButton*>(w)->setText(ButtonText(c.caption));
                    break;
                case Kind::EditBox:
                    // An edit box is either a single-line LineEdit or a multi-line TextBox; the
                    // TextBox gets a reader of the caption instead of the text.
                    if (auto* line = dynamic_cast<LineEdit*>(w)) {
                        line->SetProgramText(FromGbk(c.caption));
                    } else if (auto* box = dynamic_cast<TextBox*>(w)) {
                        // The model's caption, read when the box fills, not a copy of it.
                        box->SetProgramText([this, ref = e.ref]() -> const std::string& {
                            return model_.At(ref).caption;
                        });
                    }
                    break;
                default:
                    break;
            }
            break;
        case Prop::Hint:
            if (w != nullptr) {
                w->setToolTip(DisplayText(c.hint));
            }
            break;
        case Prop::Font:
            if (w != nullptr) {
                e.designedFont = FontOf(c.font, w->font());
                ApplyFont(e);
            }
            break;
        case Prop::Visible:
            ApplyVisible(e);
            break;
        case Prop::Disabled:
            if (w != nullptr) {
                w->setEnabled(!c.disabled);
            }
            break;
        case Prop::Geometry:
            ApplyGeometry(e);
            break;
        case Prop::Period:
            if (e.timer) {
                if (c.period > 0) {
                    e.timer->start(c.period);  // a new period restarts the count
                } else {
                    e.timer->stop();
                }
            }
            break;
        case Prop::Picture:
            if (auto* picture = dynamic_cast<PictureBox*>(w)) {
                picture->SetPicture(c.picture);
            }
            break;
        case Prop::CurrentPage:
            if (auto* tabs = dynamic_cast<QTabWidget*>(w)) {
                // A page index outside the tabs is ignored, leaving the current page as it is.
                if (c.currentPage >= 0 && c.currentPage < tabs->count()) {
                    tabs->setCurrentIndex(c.currentPage);
                }
            }
            break;
        case Prop::Items:
            if (auto* combo = dynamic_cast<QComboBox*>(w)) {
                combo->clear();
                for (const std::string& item : c.items) {
                    combo->addItem(DisplayText(item));
                }
                // Items are cleared and added again, and only then is the stored selection set.
                combo->setCurrentIndex(c.selection);
            } else if (auto* list = dynamic_cast<QListWidget*>(w)) {
                list->clear();
                for (const std::string& item : c.items) {
                    list->addItem(DisplayText(item));
                }
                list->setCurrentRow(c.selection);
            }
            break;
        case Prop::Selection:
            if (auto* combo = dynamic_cast<QComboBox*>(w)) {
                combo->setCurrentIndex(c.selection);
            } else if (auto* list = dynamic_cast<QListWidget*>(w)) {
                list->setCurrentRow(c.selection);
            }
            break;
        case Prop::Checked:
            if (e.kind == Kind::RadioBox || e.kind == Kind::CheckBox) {
                static_cast<QAbstractButton*>(w)->setChecked(c.checked);
            }
            break;
        case Prop::WindowState:
            ApplyWindowState(e);
            break;
        case Prop::TopMost:
            ApplyTopMost(e);
            break;
        case Prop::Focus:
            ApplyFocus(e);
            break;
        case Prop::Redraw:
            if (w != nullptr) {
                w->update();
                // findChildren is recursive, so every descendant repaints, not just direct
                // children.
                for (QWidget* child : w->findChildren<QWidget*>()) {
                    child->update();
                }
            }
            break;
        // A file name has nothing to show on a widget.
        case Prop::FileName:
            break;
    }
}

void View::ApplyVisible(Entry& e) {
    if (e.widget == nullptr) {
        return;
    }
    const bool visible = model_.At(e.ref).visible;
    // Controls follow the model at once; windows only after ShowWindows.
    if (e.kind != Kind::Window) {
        e.widget->setVisible(visible);
        return;
    }
    if (!shown_) {
        return;  // windows appear once the program has started
    }
    if (!visible) {
        e.widget->hide();
        return;
    }
    // Only a non-main window that is currently hidden is moved; an already visible one stays where
    // the operator put it.
    if (e.ref.window != kMainWindow && !e.widget->isVisible()) {
        PlaceOnPointerScreen(e);
    }
    e.widget->show();
    e.widget->raise();
    e.widget->activateWindow();
}

void View::ApplyWindowState(Entry& e) {
    // A hidden window ignores the request; the stored state is read again when it next changes.
    if (e.kind != Kind::Window || !shown_ || !e.widget->isVisible()) {
        return;  // a window's position state acts only while it is visible
    }
    QWidget* w = e.widget;
    const Control& c = model_.At(e.ref);
    switch (c.windowState) {
        case WindowState::Minimised:
            w->showMinimized();
            break;
        case WindowState::Maximised:
            w->showMaximized();
            break;
        case WindowState::Normal:
            // Normal restores only a minimised or maximised window, so a normal one keeps its
            // position and size.
            if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
                w->showNormal();
            }
            break;
        case WindowState::Centred:
            Centre(e.ref);
            break;
    }
}

void View::ApplyTopMost(Entry& e) {
    if (e.kind != Kind::Window) {
        return;
    }
    const bool on = model_.At(e.ref).topMost;
    // Returning when the flag already matches avoids the hide that setWindowFlag causes.
    if (e.widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) {
        return;
    }
    const bool visible = e.widget->isVisible();
    e.widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        e.widget->show();  // changing the flags hides a window
    }
}

void View::ApplyFocus(Entry& e) {
    if (e.widget == nullptr) {
        return;
    }
    if (!shown_) {
        pendingFocus_ = e.ref;
        return;
    }
    if (e.kind == Kind::Window) {
        e.widget->raise();
        e.widget->activateWindow();
    }
    e.widget->setFocus(Qt::OtherFocusReason);
}

void View::WindowStateChanged(Entry& e) {
    const Qt::WindowStates s = e.widget->windowState();
    // Minimised is tested first, so a window that is both minimised and maximised counts as
    // minimised.
    const WindowState now = (s & Qt::WindowMinimized)   ? WindowState::Minimised
                            : (s & Qt::WindowMaximized) ? WindowState::Maximised
                                                        : WindowState::Normal;
    const WindowState stored = model_.At(e.ref).windowState;
    // The window system reports a centred window as normal; storing Normal over Centred would lose
    // the centring, so that case is left alone.
    if (now == stored || (now == WindowState::Normal && stored == WindowState::Centred)) {
        return;
    }
    // The window system restored or minimised the window: the program must know, or its
    // next request for the state it believes in would change nothing.
    Write(e.ref, Prop::WindowState, [&] { model_.SetWindowState(e.ref, now); });
}

}  // namespace lottery::qt
