// The view: the operator's mouse and keys, told to the model as events, and the widgets' own
// changes written back to it.
#include "qt/View.h"

#include <QMouseEvent>
#include <QShortcut>
#include <algorithm>
#include <functional>
#include <utility>

#include "designs/Controls.h"
#include "qt/WindowWidget.h"

namespace lottery::qt {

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
    if (window == nullptr) {
        return;
    }
    const ControlRef ref = e.ref;
    // Only while the control's own window is active: a message box, a dialog or the other
    // window keep their keys (Enter still answers a box).
    const auto add = [this, window](const std::string& key, std::function<void()> action) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(key)), window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    for (const std::string& key : c.backKeys) {
        add(key, [this, ref] { Input({ref.window, ref.window}, Event::BackKey); });
    }
    for (const std::string& key : c.keys) {
        add(key, [this, ref] {
            Input({ref.window, ref.window}, Event::NextKey);
            Input(ref, Event::Click);
        });
    }
}

}  // namespace lottery::qt
