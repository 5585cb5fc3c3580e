// The view: the stage scaled to its screen, and every place and letter on it.
#include "qt/View.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

#include "designs/Controls.h"
#include "qt/Fonts.h"
#include "qt/LabelWidget.h"
#include "qt/PictureBox.h"
#include "qt/QtText.h"
#include "qt/Screen.h"
#include "qt/SuperButton.h"

namespace lottery::qt {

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

void View::WarmDrumLetters(std::function<void()> done) {
    // The most used characters of the list (of its first few megabytes, which tell them as
    // well as the whole), a few hundred at most: a roll shows them again and again, and a
    // character met for the first time costs a drum frame about a millisecond.
    constexpr qsizetype kLooked = 4 << 20;
    constexpr qsizetype kMost = 400;
    const std::string& list = model_.Caption(ParticipantBox());
    const QString text = FromGbk(std::string_view(list).substr(0, kLooked));
    QHash<QChar, int> uses;
    for (const QChar c : text) {
        if (!c.isSpace() && c.isPrint()) {
            ++uses[c];
        }
    }
    std::vector<std::pair<int, QChar>> ranked;
    ranked.reserve(static_cast<std::size_t>(uses.size()));
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        ranked.emplace_back(-it.value(), it.key());
    }
    std::sort(ranked.begin(), ranked.end());
    toWarm_.clear();
    for (std::size_t i = 0; i < ranked.size() && i < static_cast<std::size_t>(kMost); ++i) {
        toWarm_ += ranked[i].second;
    }
    if (rewarm_.interval() == 0) {
        // From now on a new list gets its letters too, two seconds after its last change.
        rewarm_.setSingleShot(true);
        rewarm_.setInterval(2000);
        connect(&rewarm_, &QTimer::timeout, this, [this] { WarmDrumLetters(warmed_); });
    }
    warmed_ = std::move(done);
    warming_.setInterval(0);
    warming_.disconnect();
    connect(&warming_, &QTimer::timeout, this, [this] {
        // A few milliseconds a turn, so that a key or a click never waits for it.
        QElapsedTimer turn;
        turn.start();
        while (!toWarm_.isEmpty() && turn.elapsed() < 4) {
            const QString some = toWarm_.left(4);
            toWarm_.remove(0, some.size());
            for (int k = 1; k <= kDrums; ++k) {
                if (const auto* drum = dynamic_cast<const LabelWidget*>(Widget(DrumLabel(k)))) {
                    drum->WarmLetters(some);
                }
            }
        }
        if (toWarm_.isEmpty()) {
            warming_.stop();
            if (warmed_) {
                std::exchange(warmed_, nullptr)();
            }
        }
    });
    warming_.start();
}

}  // namespace lottery::qt
