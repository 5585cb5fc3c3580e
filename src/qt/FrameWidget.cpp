#include "qt/FrameWidget.h"

#include <QPainter>

#include "qt/Look.h"

namespace lottery::qt {

void FrameWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (look_) {
        case Look::Border:
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(r);
            break;
        case Look::StageBorder:
            painter.setPen(QPen(QColor(0xD4, 0xAF, 0x37, 150), 1));
            painter.setBrush(QColor(255, 236, 180, 16));
            painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            break;
        case Look::Panel: {
            const QRectF outer = r.adjusted(1, 1, -1, -1);
            QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
            fill.setColorAt(0, QColor(0x2A, 0x06, 0x0A, 200));
            fill.setColorAt(1, look::kPanel);
            painter.setPen(QPen(look::kGoldLine, 2));
            painter.setBrush(fill);
            painter.drawRoundedRect(outer, 12, 12);
            painter.setPen(QPen(QColor(0xFF, 0xE6, 0x96, 70), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(outer.adjusted(5, 5, -5, -5), 8, 8);
            break;
        }
        case Look::Bar:
            painter.fillRect(rect(), look::kBar);
            painter.setPen(QPen(look::kGoldLine, 1));
            painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
            break;
    }
}

}  // namespace lottery::qt
