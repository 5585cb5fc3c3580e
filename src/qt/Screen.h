#pragma once
// The screens the program shows on.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSize>

namespace lottery::qt {

inline QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
}

// The screen under the pointer, else the primary one; nullptr with no screen at all.
inline QScreen* PointerScreen() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The widest and the tallest of the screens: no picture need be finer than this.
inline QSize LargestScreenSize() {
    QSize most(1024, 768);
    for (const QScreen* screen : QGuiApplication::screens()) {
        most = most.expandedTo(screen->geometry().size());
    }
    return most;
}

}  // namespace lottery::qt
