#include "qt/View.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QShortcut>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "designs/Controls.h"
#include "qt/ComboBox.h"
#include "qt/Fonts.h"
#include "qt/FrameWidget.h"
#include "qt/LabelWidget.h"
#include "qt/LineEdit.h"
#include "qt/PictureBox.h"
#include "qt/PushButton.h"
#include "qt/QrCodeWidget.h"
#include "qt/QtText.h"
#include "qt/RadioButton.h"
#include "qt/Screen.h"
#include "qt/SuperButton.h"
#include "qt/TabControl.h"
#include "qt/TextBox.h"
#include "qt/WindowWidget.h"

namespace lottery::qt {

namespace {

// Buttons show '&' as a shortcut mark unless doubled.
QString ButtonText(std::string_view gbk) {
    return DisplayText(gbk).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The main window first: the other windows are owned by it.
std::vector<std::string> MainWindowFirst(const Model& model) {
    std::vector<std::string> windows = model.Windows();
    std::stable_partition(windows.begin(), windows.end(),
                          [](const std::string& w) { return w == kMainWindow; });
    return windows;
}

}  // namespace

void Dispatch(const char* what, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "luckydraw: %s: %s\n", what, e.what());
    }
}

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
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    model_.RemoveObserver(this);
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        delete it->data();  // owned windows first; a window deleted with its owner is null
    }
}

void View::Build() {
    BuildMainWindow();
    BuildOtherWindows();
}

void View::BuildMainWindow() {
    const std::vector<std::string> windows = model_.Windows();
    if (std::find(windows.begin(), windows.end(), kMainWindow) != windows.end() &&
        !entries_.contains({kMainWindow, kMainWindow})) {
        BuildWindow(kMainWindow);
    }
}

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

void View::Centre(const ControlRef& window) {
    const Control& w = model_.At(window);
    if (window.window == kMainWindow) {
        // It covers its screen once shown; until then its place is the design's.
        const QSize screen = PrimaryScreenSize();
        model_.Move(window, (screen.width() - w.width) / 2, (screen.height() - w.height) / 2);
        return;
    }
    const QScreen* screen = PointerScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    const Scaling& scaling = ScalingOf(window.window);
    const QSize size(scaling.Length(w.width), scaling.Length(w.height));
    model_.Move(window, area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 2);
}

void View::SetDrawScreen(QScreen* screen) {
    drawScreen_ = screen;
    auto main = entries_.find({kMainWindow, kMainWindow});
    if (main != entries_.end()) {
        const bool was = applying_;
        applying_ = true;
        ApplyGeometry(main->second);
        applying_ = was;
    }
}

QScreen* View::DrawScreen() const {
    if (drawScreen_ != nullptr && QGuiApplication::screens().contains(drawScreen_.data())) {
        return drawScreen_;
    }
    return QGuiApplication::primaryScreen();
}

QPoint View::ToStage(QPoint global) const {
    const QScreen* screen = DrawScreen();
    return stage_.ToDesign(screen != nullptr ? global - screen->geometry().topLeft() : global);
}

QPoint View::FromStage(QPoint stage) const {
    const QScreen* screen = DrawScreen();
    return stage_.FromDesign(stage) + (screen != nullptr ? screen->geometry().topLeft() : QPoint());
}

const Scaling& View::ScalingOf(const std::string& window) const {
    static const Scaling kNone;
    if (window == kMainWindow) {
        return stage_;
    }
    auto it = scalings_.find(window);
    return it != scalings_.end() ? it->second : kNone;
}

void View::UpdateStage() {
    const QScreen* screen = DrawScreen();
    const Control& window = model_.At(MainWindowRef());
    const Scaling next = Scaling::Fit(QSize(window.width, window.height),
                                      screen != nullptr ? screen->geometry().size() : QSize());
    if (next == stage_) {
        return;
    }
    stage_ = next;
    Rescale(kMainWindow, stage_);
}

void View::Rescale(const std::string& window, const Scaling& scaling) {
    if (window != kMainWindow) {
        scalings_[window] = scaling;
    }
    for (auto& [key, e] : entries_) {
        if (key.first == window && e.kind != Kind::Window) {
            ApplyGeometry(e);
            ApplyFont(e);
        }
    }
    auto w = entries_.find({window, window});
    if (w != entries_.end() && w->second.widget != nullptr) {
        ApplyFont(w->second);
        SetDecorationScale(w->second.widget, scaling.Factor());
    }
}

void View::PlaceOnPointerScreen(Entry& e) {
    QScreen* screen = PointerScreen();
    QPointer<QScreen>& opened = openedOn_[e.ref.window];
    if (screen == nullptr || opened == screen) {
        return;  // where the operator left it
    }
    opened = screen;
    const Control& c = model_.At(e.ref);
    Rescale(
        e.ref.window,
        Scaling(Scaling::ForScreen(screen->geometry().size(), QSize(c.width, c.height)), QPoint()));
    ApplyGeometry(e);
    if (c.windowState == WindowState::Centred) {
        Centre(e.ref);
    }
}

void View::BuildWindow(const std::string& window) {
    if (model_.At({window, window}).windowState == WindowState::Centred) {
        Centre({window, window});
    }
    for (const std::string& name : model_.Order(window)) {
        Create(window, model_.At({window, name}));
    }
    // The top bar slides over everything when the pointer reaches the top of the screen.
    auto bar = entries_.find({window, TopBar().control});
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
        auto parent = entries_.find({window, c.parent.empty() ? window : c.parent});
        if (parent != entries_.end()) {
            container = parent->second.container;
        }
    }
    e.widget = MakeWidget(e, c, container);
    if (e.widget != nullptr) {
        owners_[e.widget] = e.ref;
        if (e.container == nullptr) {
            e.container = e.widget;
        }
        if (c.kind == Kind::Window || !c.font.face.empty() || c.font.pixelHeight > 0) {
            e.designedFont = FontOf(c.font, e.widget->font());
        }
    }
    Entry& stored = entries_[{window, c.name}] = std::move(e);
    Connect(stored);
    AddKeys(stored, c);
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

QWidget* View::MakeWidget(Entry& e, const Control& c, QWidget* container) {
    const bool needsContainer = c.kind != Kind::Window && c.kind != Kind::Timer &&
                                c.kind != Kind::FileDialog && c.kind != Kind::Menu &&
                                c.kind != Kind::MenuItem;
    if (needsContainer && container == nullptr) {
        return nullptr;
    }
    switch (c.kind) {
        case Kind::Window: {
            const bool main = c.name == kMainWindow;
            auto* w =
                new qt::WindowWidget(main ? nullptr : WindowWidget(kMainWindow), !c.frameless);
            if (c.frameless) {
                w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            } else if (!main) {
                // Owned by the main window, with a close box and nothing else.
                w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint);
            }
            if (c.blackBackground) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, Qt::black);
                w->setPalette(p);
                w->setAutoFillBackground(true);
            }
            w->setFont(SansFont(e.stage ? 16 : 12, false));
            windows_.emplace_back(w);
            return w;
        }
        case Kind::PictureBox:
            return new PictureBox(container, e.stage);
        case Kind::Frame: {
            FrameWidget::Look look = FrameWidget::Look::Border;
            if (e.stage) {
                look = c.name == TopBar().control           ? FrameWidget::Look::Bar
                       : c.name == SpotlightFrame().control ? FrameWidget::Look::Spotlight
                       : c.name == BoardFrame().control || c.name == ProofFrame().control ||
                               c.name == NoticeFrame().control
                           ? FrameWidget::Look::Panel
                           : FrameWidget::Look::StageBorder;
            }
            return new FrameWidget(container, look);
        }
        case Kind::Label:
            return new LabelWidget(container, !e.stage ? LabelWidget::Look::Plain
                                              : c.name == NoticeText().control
                                                  ? LabelWidget::Look::Notice
                                                  : LabelWidget::Look::Stage);
        case Kind::TransparentLabel:
            return new LabelWidget(
                container, e.stage ? LabelWidget::Look::StageTitle : LabelWidget::Look::Plain);
        case Kind::QrCode:
            return new QrCodeWidget(container);
        case Kind::SuperButton:
            return new SuperButton(container, c.symbolFont);
        case Kind::Button:
            return new PushButton(container);
        case Kind::EditBox: {
            if (c.multiLine) {
                auto* box = new TextBox(container);
                box->setReadOnly(c.readOnly);
                return box;
            }
            auto* line = new LineEdit(container, c.maxBytes);
            line->setReadOnly(c.readOnly);
            return line;
        }
        case Kind::ComboBox: {
            auto* combo = new ComboBox(container);
            // The designed boxes are 48 pixels wide: leave the items room next to the arrow.
            combo->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 4px; }"));
            for (const std::string& item : c.items) {
                combo->addItem(DisplayText(item));
            }
            combo->setCurrentIndex(-1);
            return combo;
        }
        case Kind::RadioBox:
            return new RadioButton(container);
        case Kind::CheckBox:
            return new QCheckBox(container);
        case Kind::TabControl: {
            QStringList titles;
            for (const std::string& page : c.pages) {
                titles << DisplayText(page);
            }
            auto* tabs = new TabControl(container, titles, e.stage);
            e.container = tabs->Content();
            return tabs;
        }
        case Kind::Timer:
            e.timer = std::make_unique<QTimer>();
            return nullptr;
        case Kind::FileDialog:
        case Kind::Menu:
        case Kind::MenuItem:
            return nullptr;
    }
    return nullptr;
}

void View::Connect(Entry& e) {
    if (e.widget == nullptr && !e.timer) {
        return;
    }
    const ControlRef ref = e.ref;
    switch (e.kind) {
        case Kind::SuperButton:
        case Kind::Button:
            connect(static_cast<QAbstractButton*>(e.widget), &QAbstractButton::clicked, this,
                    [this, ref] { Input(ref, Event::Click); });
            break;
        case Kind::RadioBox:
        case Kind::CheckBox:
            connect(static_cast<QAbstractButton*>(e.widget), &QAbstractButton::clicked, this,
                    [this, ref](bool checked) {
                        Write(ref, Prop::Checked, [&] { model_.SetChecked(ref, checked); });
                        Input(ref, Event::Click);
                    });
            break;
        case Kind::ComboBox: {
            auto* combo = static_cast<ComboBox*>(e.widget);
            connect(combo, &QComboBox::currentIndexChanged, this, [this, ref](int index) {
                if (!applying_) {
                    Write(ref, Prop::Selection, [&] { model_.SetSelection(ref, index); });
                }
            });
            combo->onListClosed = [this, ref, combo] {
                Write(ref, Prop::Selection,
                      [&] { model_.SetSelection(ref, combo->currentIndex()); });
                Input(ref, Event::ListClosed);
            };
            break;
        }
        case Kind::TabControl:
            connect(static_cast<QTabWidget*>(e.widget), &QTabWidget::currentChanged, this,
                    [this, ref](int index) {
                        if (applying_) {
                            return;  // the program's page change raises no event
                        }
                        Write(ref, Prop::CurrentPage, [&] { model_.SetCurrentPage(ref, index); });
                        Input(ref, Event::TabChanged);
                    });
            break;
        case Kind::EditBox:
            if (auto* line = dynamic_cast<LineEdit*>(e.widget)) {
                connect(line, &QLineEdit::textEdited, this, [this, ref](const QString& text) {
                    if (auto gbk = ToGbk(text)) {
                        Write(ref, Prop::Caption, [&] { model_.SetCaption(ref, std::move(*gbk)); });
                    }
                });
            } else if (auto* box = dynamic_cast<TextBox*>(e.widget)) {
                box->onEdited = [this, ref](std::string gbk) {
                    Write(ref, Prop::Caption, [&] { model_.SetCaption(ref, std::move(gbk)); });
                };
            }
            break;
        case Kind::Window: {
            auto* w = static_cast<qt::WindowWidget*>(e.widget);
            w->onCloseRequest = [this, ref] {
                bool close = true;
                Dispatch("close", [&] { close = model_.CanClose(ref.window); });
                if (close && ref.window == kMainWindow) {
                    QCoreApplication::exit(0);
                } else if (close) {
                    Write(ref, Prop::Visible, [&] { model_.SetVisible(ref, false); });
                }
                return close;
            };
            w->onStateChanged = [this, ref] {
                WindowStateChanged(entries_.at({ref.window, ref.control}));
            };
            break;
        }
        case Kind::Timer:
            connect(e.timer.get(), &QTimer::timeout, this, [this, ref] {
                if (!closing_) {
                    Dispatch("timer", [&] { model_.Raise(ref, Event::Tick); });
                }
            });
            break;
        default:
            break;
    }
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
    for (const std::string& window : MainWindowFirst(model_)) {
        auto it = entries_.find({window, window});
        if (it != entries_.end()) {
            ApplyVisible(it->second);
        }
    }
    if (pendingFocus_) {
        Changed(*pendingFocus_, Prop::Focus);
        pendingFocus_.reset();
    }
}

void View::Changed(const ControlRef& ref, Prop prop) {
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
                    if (auto* line = dynamic_cast<LineEdit*>(w)) {
                        line->SetProgramText(FromGbk(c.caption));
                    } else if (auto* box = dynamic_cast<TextBox*>(w)) {
                        box->SetProgramText(c.caption);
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
                if (c.currentPage >= 0 && c.currentPage < tabs->count()) {
                    tabs->setCurrentIndex(c.currentPage);
                }
            }
            break;
        case Prop::Selection:
            if (auto* combo = dynamic_cast<QComboBox*>(w)) {
                combo->setCurrentIndex(c.selection);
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
                for (QWidget* child : w->findChildren<QWidget*>()) {
                    child->update();
                }
            }
            break;
        case Prop::FileName:
            break;
    }
}

void View::ApplyVisible(Entry& e) {
    if (e.widget == nullptr) {
        return;
    }
    const bool visible = model_.At(e.ref).visible;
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
    if (e.ref.window != kMainWindow && !e.widget->isVisible()) {
        PlaceOnPointerScreen(e);
    }
    e.widget->show();
    e.widget->raise();
    e.widget->activateWindow();
}

void View::ApplyGeometry(Entry& e) {
    if (e.widget == nullptr) {
        return;
    }
    const Control& c = model_.At(e.ref);
    if (e.kind != Kind::Window) {
        e.widget->setGeometry(Place(e, c));
        return;
    }
    if (e.ref.window == kMainWindow) {
        // The model's window is the stage; the widget covers the whole screen.
        UpdateStage();
        const QScreen* screen = DrawScreen();
        e.widget->setGeometry(
            screen != nullptr ? screen->geometry()
                              : QRect(c.left, c.top, std::max(c.width, 0), std::max(c.height, 0)));
        return;
    }
    const Scaling& scaling = ScalingOf(e.ref.window);
    const QSize size(scaling.Length(std::max(c.width, 0)), scaling.Length(std::max(c.height, 0)));
    e.widget->setFixedSize(size);
    e.widget->setGeometry(QRect(QPoint(c.left, c.top), size));
}

QRect View::Place(const Entry& e, const Control& c) const {
    const Scaling& scaling = ScalingOf(e.ref.window);
    const QRect designed(c.left, c.top, std::max(c.width, 0), std::max(c.height, 0));
    if (!e.stage) {
        return scaling.Scale(designed);
    }
    const QScreen* screen = DrawScreen();
    const QSize full = screen != nullptr ? screen->geometry().size() : designed.size();
    if (c.kind == Kind::PictureBox && (c.parent.empty() || c.parent == e.ref.window)) {
        return {QPoint(0, 0), full};  // the background covers the screen, not just the stage
    }
    if (c.name == TopBar().control) {
        // Along the top edge of the screen across its whole width, as high as scaled.
        return {0, scaling.Length(c.top), full.width(), scaling.Length(c.height)};
    }
    auto parent = entries_.find({e.ref.window, c.parent});
    if (parent != entries_.end() && parent->second.kind == Kind::PictureBox) {
        return scaling.Map(designed);
    }
    return scaling.Scale(designed);
}

void View::ApplyFont(Entry& e) {
    if (e.widget == nullptr || !e.designedFont) {
        return;
    }
    const QFont font = ScalingOf(e.ref.window).Font(*e.designedFont);
    e.widget->setFont(font);
    if (auto* button = dynamic_cast<SuperButton*>(e.widget)) {
        button->SetCaptionFont(font);
    }
}

void View::ApplyWindowState(Entry& e) {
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
    const WindowState now = (s & Qt::WindowMinimized)   ? WindowState::Minimised
                            : (s & Qt::WindowMaximized) ? WindowState::Maximised
                                                        : WindowState::Normal;
    const WindowState stored = model_.At(e.ref).windowState;
    if (now == stored || (now == WindowState::Normal && stored == WindowState::Centred)) {
        return;
    }
    // The window system restored or minimised the window: the program must know, or its
    // next request for the state it believes in would change nothing.
    Write(e.ref, Prop::WindowState, [&] { model_.SetWindowState(e.ref, now); });
}

void View::Write(const ControlRef& ref, Prop prop, const std::function<void()>& write) {
    if (closing_) {
        return;
    }
    const auto was = echo_;
    echo_ = std::make_pair(ref, prop);
    Dispatch("input", write);
    echo_ = was;
}

void View::Input(const ControlRef& ref, Event event) {
    if (closing_) {
        return;
    }
    Dispatch("event", [&] { model_.Input(ref, event); });
}

bool View::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // The first, spontaneous delivery only: Qt sends the same press again to each
            // container while it is ignored.
            if (event->spontaneous() && watched->isWidgetType()) {
                MouseInput(static_cast<QWidget*>(watched), event);
            }
            break;
        default:
            break;
    }
    return false;
}

void View::MouseInput(QWidget* receiver, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = event->type() != QEvent::MouseButtonRelease;
    if (mouse->button() == Qt::RightButton) {
        if (press) {
            rightPressed_ = ControlOf(receiver);
            if (rightPressed_) {
                Input(*rightPressed_, Event::RightPress);
            }
            return;
        }
        // The pressed control keeps the pointer until the release, wherever that happens.
        const std::optional<ControlRef> target =
            rightPressed_ ? rightPressed_ : ControlOf(receiver);
        rightPressed_.reset();
        if (target) {
            Input(*target, Event::RightRelease);
        }
    } else if (mouse->button() == Qt::LeftButton && press) {
        if (auto control = ControlOf(receiver)) {
            Input(*control, Event::LeftPress);
            if (event->type() == QEvent::MouseButtonDblClick) {
                Input(*control, Event::DoubleClick);
            }
        }
    }
}

void View::AddKeys(const Entry& e, const Control& c) {
    QWidget* window = WindowWidget(e.ref.window);
    if (c.keys.empty() || window == nullptr) {
        return;
    }
    const ControlRef ref = e.ref;
    for (const std::string& key : c.keys) {
        // Only while the button's own window is active: a message box, a dialog or the
        // other window keep their keys (Enter still answers a box).
        auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(key)), window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, [this, ref] {
            Input({ref.window, ref.window}, Event::NextKey);
            Input(ref, Event::Click);
        });
    }
}

}  // namespace lottery::qt
