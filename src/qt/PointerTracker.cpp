/*
 * Caches the pointer's global position. An application-wide event filter refreshes it from mouse
 * events, and once the cached answer is stale it is fetched again with QCursor::pos. Enter and
 * Leave on windows set inside_, which chooses between the 500 ms and 30 ms limits.
 */
#include "qt/PointerTracker.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace lottery::qt {

namespace {
constexpr qint64 kFreshMs = 30;
constexpr qint64 kFreshInsideMs = 500;
}  // namespace

PointerTracker::PointerTracker() {
    QCoreApplication::instance()->installEventFilter(this);
}

PointerTracker::~PointerTracker() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

QPoint PointerTracker::Position() {
    // An invalid age_ means there is no answer yet, so the first call always queries.
    if (!age_.isValid() || age_.elapsed() > (inside_ ? kFreshInsideMs : kFreshMs)) {
        position_ = QCursor::pos(QGuiApplication::primaryScreen());
        age_.start();
    }
    return position_;
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            // Only window objects count here, since widgets inside a window get Enter and Leave
            // too.
            if (watched->isWindowType()) {
                inside_ = event->type() == QEvent::Enter;
            }
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Only events from the window system are trusted for the position; events the program
            // sends itself are skipped.
            if (event->spontaneous()) {
                position_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                age_.start();
            }
            break;
        default:
            break;
    }
    // Returning false lets every event go on to its target.
    return false;
}

}  // namespace lottery::qt
