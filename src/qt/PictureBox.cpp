#include "qt/PictureBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "qt/Screen.h"

namespace lottery::qt {

void PictureBox::SetPicture(const std::string& bytes) {
    image_ = QImage();
    scaled_ = QPixmap();
    if (!bytes.empty()) {
        QByteArray raw =
            QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // A photo larger than the largest screen is decoded just large enough to fill it: it
        // would only be scaled down anyway, and a camera picture at full size costs hundreds
        // of megabytes.
        const QSize size = reader.size();
        const QSize most = LargestScreenSize();
        if (size.isValid() && (size.width() > most.width() || size.height() > most.height())) {
            reader.setScaledSize(size.scaled(most, Qt::KeepAspectRatioByExpanding));
        }
        image_ = reader.read();  // a null image when the bytes are no picture
    }
    // The stage's picture box paints every pixel, picture or glow: what lies under it is
    // never painted.
    setAttribute(Qt::WA_OpaquePaintEvent, stage_ || !image_.isNull());
    update();
}

void PictureBox::resizeEvent(QResizeEvent*) {
    scaled_ = QPixmap();
}

QRect PictureBox::Shown() const {
    // Fill the box without distorting the picture; the overflow is cut evenly.
    const QSize shown = size().scaled(image_.size(), Qt::KeepAspectRatio);
    return {(image_.width() - shown.width()) / 2, (image_.height() - shown.height()) / 2,
            shown.width(), shown.height()};
}

void PictureBox::MakeLayer() {
    layerPending_ = false;
    if (image_.isNull() || size().isEmpty() || scaled_.size() == size()) {
        return;
    }
    // The part that shows, filtered straight into one picture of the box's size, which the
    // pixmap takes over without a copy.
    QImage filled(size(), QImage::Format_RGB32);
    QPainter scaler(&filled);
    scaler.setRenderHint(QPainter::SmoothPixmapTransform);
    scaler.setCompositionMode(QPainter::CompositionMode_Source);
    scaler.drawImage(filled.rect(), image_, Shown());
    scaler.end();
    scaled_ = QPixmap::fromImage(std::move(filled));
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (image_.isNull()) {
        if (stage_) {
            QRadialGradient glow(rect().center(), std::max(width(), height()) * 0.7);
            glow.setColorAt(0, QColor(0x4A, 0x08, 0x0E));
            glow.setColorAt(1, QColor(0x0A, 0x00, 0x02));
            painter.fillRect(event->rect(), glow);
        }
        return;
    }
    if (scaled_.size() == size()) {
        painter.drawPixmap(event->rect(), scaled_, event->rect());
        return;
    }
    // The first frame at a new size draws from the picture itself, which spares it a
    // screen-sized picture; the later ones draw from the layer made just after it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_, Shown());
    if (!layerPending_) {
        layerPending_ = true;
        QTimer::singleShot(0, this, [this] { MakeLayer(); });
    }
}

}  // namespace lottery::qt
