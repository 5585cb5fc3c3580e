#pragma once
// The windows of the model as Qt widgets. Every control gets a widget (timers a QTimer);
// model changes are mirrored into the widgets at once, and the operator's input goes back to
// the model as its events. Rendering never drives the logic.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Model.h"
#include "qt/Scaling.h"

namespace lottery::qt {

class View : public QObject, public ModelObserver {
  public:
    explicit View(Model& model);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Creates the widgets of every window in the model, all windows hidden.
    void Build();
    // The same in two steps, so that the stage can show before the other windows exist:
    // they take the model's state as it is when they are made.
    void BuildMainWindow();
    void BuildOtherWindows();
    // Shows the windows the model has visible; from now on window visibility follows the
    // model at once. Before, the creation handlers can run without a window flashing up.
    void ShowWindows();

    // Draws the drums' letters for the list's most used characters a few at a time while
    // the program is idle, so that the first frames of the first roll find them drawn;
    // then calls `done`. From then on, a list put in later gets the same once it settles.
    void WarmDrumLetters(std::function<void()> done);

    // The widget of a control or window; nullptr for none (timers, dialogs, menus).
    QWidget* Widget(const ControlRef& ref) const;
    QWidget* WindowWidget(const std::string& window) const { return Widget({window, window}); }
    QTimer* Timer(const ControlRef& ref) const;
    // The control a widget belongs to: the nearest one among it and its containers.
    std::optional<ControlRef> ControlOf(const QWidget* widget) const;

    void Changed(const ControlRef& ref, Prop prop) override;

    // The screen the main window covers; its stage is scaled to fit it. An unknown screen
    // falls back to the primary one.
    void SetDrawScreen(QScreen* screen);
    QScreen* DrawScreen() const;
    // How the main window's stage maps to its screen.
    const Scaling& Stage() const { return stage_; }
    // A global screen position on the stage, in stage units, and back.
    QPoint ToStage(QPoint global) const;
    QPoint FromStage(QPoint stage) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Entry {
        ControlRef ref;
        Kind kind = Kind::Label;
        QWidget* widget = nullptr;
        QWidget* container = nullptr;  // where contained controls go
        std::unique_ptr<QTimer> timer;
        bool stage = false;                 // on the draw screen
        std::optional<QFont> designedFont;  // before scaling
    };
    using Key = std::pair<std::string, std::string>;

    void BuildWindow(const std::string& window);
    void Centre(const ControlRef& window);
    void Create(const std::string& window, const Control& c);
    QWidget* MakeWidget(Entry& e, const Control& c, QWidget* container);
    void Connect(Entry& e);
    // Shortcut keys that click the control.
    void AddKeys(const Entry& e, const Control& c);
    void Apply(Entry& e, Prop prop);
    void ApplyVisible(Entry& e);
    void ApplyGeometry(Entry& e);
    void ApplyFont(Entry& e);
    // Where a control's widget goes inside its container, in pixels.
    QRect Place(const Entry& e, const Control& c) const;
    const Scaling& ScalingOf(const std::string& window) const;
    // A new factor or offset for a window: every control is placed and lettered anew.
    void Rescale(const std::string& window, const Scaling& scaling);
    // The stage follows the main window's size in the model and the draw screen.
    void UpdateStage();
    // An operator's window opens on the screen under the pointer, grown for that screen.
    void PlaceOnPointerScreen(Entry& e);
    void ApplyWindowState(Entry& e);
    void ApplyTopMost(Entry& e);
    void ApplyFocus(Entry& e);

    // Operator input. Writes run with the echo of that property to the widget suppressed;
    // events run through Dispatch so that a failing handler cannot take the show down.
    void Write(const ControlRef& ref, Prop prop, const std::function<void()>& write);
    void Input(const ControlRef& ref, Event event);
    void MouseInput(QWidget* receiver, QEvent* event);
    void WindowStateChanged(Entry& e);

    Model& model_;
    std::map<Key, Entry> entries_;
    std::map<const QWidget*, ControlRef> owners_;
    std::vector<QPointer<QWidget>> windows_;  // owned top-level widgets, owners first
    std::optional<std::pair<ControlRef, Prop>> echo_;
    bool applying_ = false;  // widget signals raised by mirroring are not input
    bool shown_ = false;
    bool closing_ = false;
    std::optional<ControlRef> pendingFocus_;
    std::optional<ControlRef> rightPressed_;  // gets the release wherever it happens
    QPointer<QScreen> drawScreen_;
    Scaling stage_;
    std::map<std::string, Scaling> scalings_;  // the other windows
    std::map<std::string, QPointer<QScreen>> openedOn_;
    QTimer warming_;
    QString toWarm_;  // the characters still to draw, most used first
    std::function<void()> warmed_;
    QTimer rewarm_;  // a list put in or edited after the start: its letters once it settles
};

// Runs a handler of the program; an exception it lets out is reported on stderr instead of
// unwinding through Qt's event loop.
void Dispatch(const char* what, const std::function<void()>& handler);

}  // namespace lottery::qt
