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
    bytes_ = bytes;
    scaled_ = QPixmap();
    Decode();
    pictureSize_ = image_.size();
    if (image_.isNull()) {
        bytes_.clear();  // no picture: nothing to decode again
    }
    // The stage's picture box paints every pixel, picture or glow: what lies under it is
    // never painted.
    setAttribute(Qt::WA_OpaquePaintEvent, stage_ || !image_.isNull());
    update();
}

void PictureBox::Decode() {
    image_ = QImage();
    if (bytes_.empty()) {
        return;
    }
    QByteArray raw = QByteArray::fromRawData(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A photo larger than the largest screen is decoded just large enough to fill it: it
    // would only be scaled down anyway, and a camera picture at full size costs hundreds of
    // megabytes.
    const QSize size = reader.size();
    const QSize most = LargestScreenSize();
    if (size.isValid() && (size.width() > most.width() || size.height() > most.height())) {
        reader.setScaledSize(size.scaled(most, Qt::KeepAspectRatioByExpanding));
    }
    image_ = reader.read();  // a null image when the bytes are no picture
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

void PictureBox::Draw(QPainter& painter, const QRect& area) {
    if (image_.isNull() && !bytes_.empty()) {
        Decode();  // let go once the layer was made; the box has a new size now
    }
    if (!image_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image_, Shown());
    } else if (stage_) {
        QRadialGradient glow(rect().center(), std::max(width(), height()) * 0.7);
        glow.setColorAt(0, QColor(0x4A, 0x08, 0x0E));
        glow.setColorAt(1, QColor(0x0A, 0x00, 0x02));
        painter.fillRect(area, glow);
    }
}

void PictureBox::MakeLayer() {
    layerPending_ = false;
    if ((bytes_.empty() && !stage_) || size().isEmpty() || scaled_.size() == size()) {
        return;
    }
    // The part that shows (or the glow), filtered straight into one picture of the box's
    // size, which the pixmap takes over without a copy.
    QImage filled(size(), QImage::Format_RGB32);
    QPainter scaler(&filled);
    scaler.setCompositionMode(QPainter::CompositionMode_Source);
    Draw(scaler, filled.rect());
    scaler.end();
    scaled_ = QPixmap::fromImage(std::move(filled));
    // The decoded picture is the layer's size or larger, and only needed again at another
    // size: the file's bytes are a fraction of it.
    image_ = QImage();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    if (bytes_.empty() && !stage_) {
        return;
    }
    QPainter painter(this);
    if (scaled_.size() == size()) {
        painter.drawPixmap(event->rect(), scaled_, event->rect());
        return;
    }
    // The first frame at a new size draws from the picture itself, which spares it a
    // screen-sized picture; the later ones draw from the layer made just after it.
    Draw(painter, event->rect());
    if (!layerPending_) {
        layerPending_ = true;
        QTimer::singleShot(0, this, [this] { MakeLayer(); });
    }
}

}  // namespace lottery::qt
