/*
 * Watches for the main window's first paint and readies window memory ahead of it. AfterFirstFrame
 * filters every event of the application, recognises a paint of the main window with PaintedWindow
 * and queues its callback; a timer armed when that window is shown runs it after a second
 * otherwise. Run removes the filter and calls the callback once, whichever arrives first.
 */
#include "qt/FirstFrame.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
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

void PrepareBackingStore(QWidget* window) {
    QBackingStore* store = window != nullptr ? window->backingStore() : nullptr;
    if (store == nullptr) {
        return;
    }
    // The repaint that follows keeps a store of the window's size as it is.
    store->resize(window->size());
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return;
    }
    const auto* image = static_cast<const QImage*>(device);
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto bits = reinterpret_cast<std::uintptr_t>(image->constBits());
    // The start is rounded down to its page and the end rounded down too: with 4096-byte pages,
    // bits at 0x10010 and 8000 bytes give 0x10000 to 0x11000.
    const std::uintptr_t from = bits & ~(page - 1);
    const std::uintptr_t to =
        (bits + static_cast<std::uintptr_t>(image->sizeInBytes())) & ~(page - 1);
    if (to > from) {
        // Only a hint: a system without it maps the pages as they are painted, as before.
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
}

AfterFirstFrame::AfterFirstFrame(const View& view, std::function<void()> then)
    : view_(view), then_(std::move(then)) {
    QCoreApplication::instance()->installEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    QWidget* main = view_.WindowWidget(kMainWindow);
    // Events are never consumed; once the run is queued, or while there is no main window, they
    // pass unexamined.
    if (queued_ || main == nullptr) {
        return false;
    }
    if (event->type() == QEvent::Show && watched == main) {
        // The fallback for a shown window that is never painted.
        QTimer::singleShot(1000, this, [this] { Run(); });
    } else if (PaintedWindow(watched, event) == main) {
        queued_ = true;
        // Queued rather than called here, so the callback runs after the paint event has been
        // handled.
        QMetaObject::invokeMethod(
            this, [this] { Run(); }, Qt::QueuedConnection);
    }
    return false;
}

void AfterFirstFrame::Run() {
    // The timer and the queued call can both arrive; only the first gets through.
    if (std::exchange(done_, true)) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    then_();
}

}  // namespace lottery::qt
