#include "qt/FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/Model.h"
#include "qt/View.h"

namespace lottery::qt {

QWidget* PaintedWindow(QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
        return nullptr;
    }
    return static_cast<QWidget*>(watched)->window();
}

AfterFirstFrame::AfterFirstFrame(const View& view, std::function<void()> then)
    : view_(view), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    QWidget* main = view_.WindowWidget(kMainWindow);
    if (queued_ || main == nullptr) {
        return false;
    }
    if (event->type() == QEvent::Show && watched == main) {
        QTimer::singleShot(1000, this, [this] { Run(); });
    } else if (PaintedWindow(watched, event) == main) {
        queued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { Run(); }, Qt::QueuedConnection);
    }
    return false;
}

void AfterFirstFrame::Run() {
    if (std::exchange(done_, true)) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    then_();
}

}  // namespace lottery::qt
