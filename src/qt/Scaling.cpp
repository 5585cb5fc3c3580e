/*
 * Converts between design units and pixels: Fit gives a uniform factor and a centring offset for
 * the stage, and ForScreen gives a factor for the operator's windows. A Scaling built either way
 * then scales lengths, rectangles, points and fonts. Map and FromDesign add the offset, and
 * ToDesign removes it. The decoration factor is stored as a property on the top-level window,
 * which is where DecorationScale reads it.
 */
#include "qt/Scaling.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace lottery::qt {

namespace {
constexpr QSize kDesignScreen(1280, 800);
constexpr const char* kDecorationProperty = "luckydrawDecorationScale";
// Leave the window system room for a frame and a panel around a scaled window.
constexpr qreal kMostOfScreen = 0.92;

int Round(qreal v) {
    return static_cast<int>(std::lround(v));
}
}  // namespace

Scaling Scaling::Fit(QSize stage, QSize screen) {
    if (stage.isEmpty() || screen.isEmpty()) {
        return {};
    }
    // Example: a 1280 x 800 stage on 1920 x 1080 gives min(1.5, 1.35) = 1.35, a width of 1728, and
    // an offset of (Round(192 / 2), 0) = (96, 0).
    const qreal factor = std::min(static_cast<qreal>(screen.width()) / stage.width(),
                                  static_cast<qreal>(screen.height()) / stage.height());
    return {factor, QPoint(Round((screen.width() - stage.width() * factor) / 2),
                           Round((screen.height() - stage.height() * factor) / 2))};
}

qreal Scaling::ForScreen(QSize screen, QSize design) {
    if (screen.isEmpty()) {
        return 1.0;
    }
    // A 2560 x 1440 screen gives min(2.0, 1.8) = 1.8; screens smaller than 1280 x 800 stay at 1.
    qreal factor = std::max<qreal>(
        1.0, std::min(static_cast<qreal>(screen.width()) / kDesignScreen.width(),
                      static_cast<qreal>(screen.height()) / kDesignScreen.height()));
    if (!design.isEmpty()) {
        factor = std::min({factor, kMostOfScreen * screen.width() / design.width(),
                           kMostOfScreen * screen.height() / design.height()});
    }
    // The 0.5 floor holds even when `design` would need less to fit.
    return std::max<qreal>(factor, 0.5);
}

int Scaling::Length(int designed) const {
    const int pixels = Round(designed * factor_);
    // At factor 0.4, a designed 1 rounds to 0 and is raised to 1; zero and negative lengths are
    // left as rounded.
    return designed > 0 ? std::max(pixels, 1) : pixels;
}

QRect Scaling::Scale(const QRect& designed) const {
    const int left = Round(designed.left() * factor_);
    const int top = Round(designed.top() * factor_);
    // Both edges are rounded, not the width: at 1.5, the designed spans 0–1 and 1–2 become 0–2 and
    // 2–3, so they still touch.
    const int right = Round((designed.left() + designed.width()) * factor_);
    const int bottom = Round((designed.top() + designed.height()) * factor_);
    return {left, top, right - left, bottom - top};
}

QRect Scaling::Map(const QRect& designed) const {
    return Scale(designed).translated(offset_);
}

QPoint Scaling::ToDesign(QPoint pixels) const {
    const QPoint p = pixels - offset_;
    // floor rather than truncation, so -1 pixel at 1.5 gives -1 and not 0.
    return {static_cast<int>(std::floor(p.x() / factor_)),
            static_cast<int>(std::floor(p.y() / factor_))};
}

QPoint Scaling::FromDesign(QPoint designed) const {
    return QPoint(Round(designed.x() * factor_), Round(designed.y() * factor_)) + offset_;
}

QFont Scaling::Font(const QFont& designed) const {
    QFont f = designed;
    if (designed.pixelSize() > 0) {
        f.setPixelSize(std::max(1, Round(designed.pixelSize() * factor_)));
    } else if (designed.pointSizeF() > 0) {
        f.setPointSizeF(designed.pointSizeF() * factor_);
    }
    return f;
}

void SetDecorationScale(QWidget* window, qreal factor) {
    window->setProperty(kDecorationProperty, factor);
}

qreal DecorationScale(const QWidget* widget) {
    const QVariant v = widget->window()->property(kDecorationProperty);
    // A window that never had SetDecorationScale called on it gets 1.0.
    return v.isValid() ? v.toReal() : 1.0;
}

}  // namespace lottery::qt
