#pragma once
// The screen the program covers: the primary one.
#include <QGuiApplication>
#include <QScreen>
#include <QSize>

namespace lottery::qt {

inline QSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace lottery::qt
