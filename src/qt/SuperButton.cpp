/*
 * Paints the draw screen's gold buttons itself instead of leaving them to the style. Each paint
 * clips the button to what its parent shows, then picks a gradient by state (disabled, pressed,
 * hovered or plain). It lays a shadow, the outlined rounded shape, a top highlight and the
 * caption, in that order. Shown supplies the caption, swapping a symbol font's letters for Unicode
 * glyphs whenever a symbol font is named.
 */
#include "qt/SuperButton.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "qt/Fonts.h"
#include "qt/Look.h"
#include "qt/Scaling.h"

namespace lottery::qt {

SuperButton::SuperButton(QWidget* parent, std::string symbolFont)
    : QAbstractButton(parent), symbolFont_(std::move(symbolFont)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // The button never takes keyboard focus, so a click leaves the keyboard where it was.
    setFocusPolicy(Qt::NoFocus);
}

QString SuperButton::Shown() const {
    if (symbolFont_.empty()) {
        return text();
    }
    // The symbol font is not on this machine: draw what its letters stand for.
    static const struct {
        const char* letter;
        const char* glyph;
    } kSymbols[] = {{"0", "—"}, {"1", "□"}, {"2", "❐"}, {"r", "✕"}, {"h", "☆"}, {"i", "★"}};
    // A caption missing from the table, such as "x", is drawn as it is.
    for (const auto& s : kSymbols) {
        if (text() == QLatin1String(s.letter)) {
            return QString::fromUtf8(s.glyph);
        }
    }
    return text();
}

// The part of the button its container does not clip: the top bar is shorter than its
// buttons, and a rounded bottom edge that is cut off looks broken.
QRectF SuperButton::VisibleRect() const {
    QRect r = rect();
    if (parentWidget() != nullptr) {
        // The parent's rectangle is moved into this button's coordinates. For example, a button 40
        // high at y 10 in a parent 30 high keeps only its top 20.
        r &= parentWidget()->rect().translated(-pos());
    }
    // The one-pixel inset keeps the antialiased outline inside the widget.
    return QRectF(r).adjusted(1, 1, -1, -1);
}

void SuperButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = VisibleRect();
    if (r.isEmpty()) {
        return;
    }
    const qreal scale = DecorationScale(this);
    // At scale 1, a height of 36 gives 36 / 2.4 = 15, which is capped to 14.
    const qreal radius = std::min<qreal>(r.height() / 2.4, 14 * scale);
    const bool pressed = isDown();
    const bool hover = underMouse() && isEnabled();

    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    if (!isEnabled()) {
        fill.setColorAt(0, QColor(0xB8, 0xB0, 0xA0));
        fill.setColorAt(1, QColor(0x80, 0x78, 0x6C));
    } else if (pressed) {
        fill.setColorAt(0, look::kGoldDeep);
        fill.setColorAt(1, look::kGold);
    } else {
        fill.setColorAt(0, hover ? QColor(0xFF, 0xFA, 0xE0) : look::kGoldLight);
        fill.setColorAt(0.5, hover ? QColor(0xFF, 0xD8, 0x66) : look::kGold);
        fill.setColorAt(1, hover ? QColor(0xE0, 0xA0, 0x2C) : look::kGoldDeep);
    }
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    // The shadow sits one scale unit lower unless pressed. Pressed, it hides beneath the shape and
    // the caption drops instead, so the button looks pushed in.
    painter.fillPath(shape.translated(0, pressed ? 0 : scale), look::kShadow);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(isEnabled() ? look::kRedDark : QColor(0x60, 0x58, 0x50), 1.2 * scale));
    painter.drawPath(shape);
    // A thin highlight just inside the top edge gives the button some depth.
    if (isEnabled() && !pressed) {
        painter.setPen(QPen(QColor(255, 255, 255, 110), scale));
        painter.drawLine(QPointF(r.left() + radius, r.top() + 1.5 * scale),
                         QPointF(r.right() - radius, r.top() + 1.5 * scale));
    }

    // Without a designed font, the caption is 46% of the visible height, so a height of 40 gives
    // 18.
    painter.setFont(captionFont_ && symbolFont_.empty()
                        ? *captionFont_
                        : SansFont(std::clamp(static_cast<int>(r.height() * 0.46), 11,
                                              static_cast<int>(30 * scale)),
                                   true));
    painter.setPen(isEnabled() ? look::kRedText : QColor(0x50, 0x48, 0x40));
    painter.drawText(r.translated(0, pressed ? scale : 0), Qt::AlignCenter, Shown());
}

}  // namespace lottery::qt
