#include "qt/LabelWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "qt/Look.h"
#include "qt/Scaling.h"

namespace lottery::qt {

LabelWidget::LabelWidget(QWidget* parent, Look look) : QWidget(parent), look_(look) {}

void LabelWidget::SetText(const QString& text) {
    if (text_ != text) {
        text_ = text;
        update();
    }
}

void LabelWidget::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    switch (look_) {
        case Look::Plain: {
            painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                           QPalette::WindowText));
            // A trailing line break would push the text up; a label too low for two lines
            // shows one, even when its last pixel does not fit.
            QString shown = text_;
            while (shown.endsWith(QLatin1Char('\n'))) {
                shown.chop(1);
            }
            const bool wrap = height() >= 2 * fontMetrics().lineSpacing();
            painter.drawText(
                rect(), Qt::AlignLeft | Qt::AlignVCenter | (wrap ? Qt::TextWordWrap : 0), shown);
            break;
        }
        case Look::Stage:
            // Slots still waiting for a winner step back, so that the winners stand out.
            if (text_.trimmed() == QStringLiteral("待抽奖")) {
                painter.setOpacity(0.55);
            }
            painter.setPen(look::kShadow);
            painter.drawText(
                QRectF(rect()).translated(DecorationScale(this), DecorationScale(this)),
                Qt::AlignCenter | Qt::TextWordWrap, text_);
            painter.setPen(look::kLabelText);
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
            break;
        case Look::StageTitle:
            PaintTitle(painter);
            break;
    }
}

// Big titles and drum labels: gold gradient letters with a dark red outline and a soft
// shadow, centred on the glyphs themselves, shrunk only when they would not fit.
void LabelWidget::PaintTitle(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    const QStringList lines = text_.split(QLatin1Char('\n'));
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, QFontMetricsF(f).horizontalAdvance(line));
    }
    const qreal room = width() - 4;
    if (widest > room && widest > 0 && f.pixelSize() > 0) {
        const qreal scale = std::max<qreal>(0.5, room / widest);
        f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * scale)));
    }
    const QFontMetricsF metrics(f);
    QPainterPath path;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qreal x = (width() - metrics.horizontalAdvance(lines[i])) / 2;
        path.addText(x, static_cast<qreal>(i) * metrics.lineSpacing(), f, lines[i]);
    }
    const QRectF box = path.boundingRect();
    path.translate(0, (height() - box.height()) / 2 - box.top());
    const QRectF glyphs = path.boundingRect();

    const qreal px = f.pixelSize() > 0 ? f.pixelSize() : metrics.height();
    const qreal outline = std::max<qreal>(2.0, px / 12);
    painter.fillPath(path.translated(0, std::max<qreal>(1.5, px / 20)), look::kShadow);
    painter.strokePath(path,
                       QPen(look::kRedDark, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(glyphs.topLeft(), glyphs.bottomLeft());
    fill.setColorAt(0.0, look::kGoldLight);
    fill.setColorAt(0.45, look::kGold);
    fill.setColorAt(1.0, look::kGoldDeep);
    painter.fillPath(path, fill);
}

}  // namespace lottery::qt
