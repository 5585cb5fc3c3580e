#include "qt/QrCodeWidget.h"

#include <qrencode.h>

#include <QPainter>
#include <algorithm>

namespace lottery::qt {

namespace {
// Four modules of white all round.
constexpr int kQuietZone = 4;
}  // namespace

void QrCodeWidget::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    modules_ = QImage();
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.toUtf8();
        // Level M survives a little glare on the screen.
        if (QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M)) {
            modules_ = QImage(code->width, code->width, QImage::Format_Mono);
            modules_.setColor(0, qRgb(255, 255, 255));
            modules_.setColor(1, qRgb(0, 0, 0));
            for (int y = 0; y < code->width; ++y) {
                for (int x = 0; x < code->width; ++x) {
                    modules_.setPixel(x, y, code->data[y * code->width + x] & 1);
                }
            }
            QRcode_free(code);
        }
    }
    update();
}

void QrCodeWidget::paintEvent(QPaintEvent*) {
    if (modules_.isNull()) {
        return;
    }
    QPainter painter(this);
    const int side = std::min(width(), height());
    const int total = modules_.width() + 2 * kQuietZone;
    // Whole pixels a module, never blurred; at least one even when that overflows.
    const int module = std::max(1, side / total);
    const int drawn = module * total;
    const QRect area((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    painter.fillRect(area, Qt::white);
    painter.drawImage(
        QRect(area.topLeft() + QPoint(kQuietZone, kQuietZone) * module, modules_.size() * module),
        modules_);
}

}  // namespace lottery::qt
