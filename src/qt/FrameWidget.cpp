/*
 * Paints a frame in one of five looks. Border and Bar are drawn straight onto the widget at each
 * paint; the panel, spotlight and stage border looks are rendered once into picture_, reused while
 * size and scale stay the same, and shared between widgets through a process-wide cache keyed by
 * look, size, scale and pixel ratio. Draw holds the drawing of every look, for either target.
 */
#include "qt/FrameWidget.h"

#include <QCache>
#include <QPainter>
#include <QString>

#include "qt/Look.h"
#include "qt/Scaling.h"

namespace lottery::qt {

void FrameWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (look_ != Look::Panel && look_ != Look::Spotlight && look_ != Look::StageBorder) {
        Draw(painter);
        return;
    }
    const qreal dpr = painter.device()->devicePixelRatio();
    const qreal scale = DecorationScale(this) * dpr;
    // The picture is redrawn only when the widget's size or the decoration scale times pixel ratio
    // changes.
    if (picture_.deviceIndependentSize().toSize() != size() || pictureScale_ != scale) {
        // The board's 36 slot borders are alike: drawn once for all of them.
        static QCache<QString, QImage> drawn(4096);  // KB
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(static_cast<int>(look_))
                                .arg(width())
                                .arg(height())
                                .arg(scale)
                                .arg(dpr);
        if (const QImage* same = drawn.object(key)) {
            picture_ = *same;
        } else {
            // Made in device pixels and marked with the ratio, so drawing in widget units fills it
            // exactly: a 100 x 40 widget at ratio 2 gets a 200 x 80 image.
            picture_ = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
            picture_.setDevicePixelRatio(dpr);
            picture_.fill(Qt::transparent);
            QPainter drawing(&picture_);
            Draw(drawing);
            drawing.end();
            // The cache owns its own copy; picture_ stays with this widget.
            drawn.insert(key, new QImage(picture_),
                         static_cast<qsizetype>(picture_.sizeInBytes() / 1024 + 1));
        }
        pictureScale_ = scale;
    }
    painter.drawImage(0, 0, picture_);
}

void FrameWidget::Draw(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each edge, so a one-pixel pen lies on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A plain border stays one pixel wide at any scale; the other looks scale their lines, radii
    // and insets by k.
    const qreal k = look_ == Look::Border ? 1.0 : DecorationScale(this);
    switch (look_) {
        case Look::Border:
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(r);
            break;
        case Look::StageBorder:
            painter.setPen(QPen(QColor(0xD4, 0xAF, 0x37, 150), k));
            painter.setBrush(QColor(255, 236, 180, 16));
            // Inset by half the pen's width so the stroke stays inside the widget.
            painter.drawRoundedRect(r.adjusted(0.5 * k, 0.5 * k, -0.5 * k, -0.5 * k), 4 * k, 4 * k);
            break;
        case Look::Panel:
        case Look::Spotlight: {
            const QRectF outer = r.adjusted(k, k, -k, -k);
            QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
            const bool opaque = look_ == Look::Spotlight;
            fill.setColorAt(0, QColor(0x2A, 0x06, 0x0A, opaque ? 255 : 200));
            fill.setColorAt(1, opaque ? QColor(0x4A, 0x08, 0x0E) : look::kPanel);
            painter.setPen(QPen(look::kGoldLine, 2 * k));
            painter.setBrush(fill);
            painter.drawRoundedRect(outer, 12 * k, 12 * k);
            painter.setPen(QPen(QColor(0xFF, 0xE6, 0x96, 70), k));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(outer.adjusted(5 * k, 5 * k, -5 * k, -5 * k), 8 * k, 8 * k);
            break;
        }
        case Look::Bar:
            painter.fillRect(rect(), look::kBar);
            painter.setPen(QPen(look::kGoldLine, k));
            // The gold rule sits half its width above the bottom edge so all of it is painted.
            painter.drawLine(QPointF(0, height() - k / 2), QPointF(width(), height() - k / 2));
            break;
    }
}

}  // namespace lottery::qt
