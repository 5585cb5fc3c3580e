#include "qt/PictureBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "qt/Screen.h"

namespace lottery::qt {

namespace {

// The picture filling a box of that size without distortion, the overflow cut evenly, or
// the glow of a stage without a picture; on area of the box.
void Fill(QPainter& painter, QSize box, const QImage& image, bool stage, const QRect& area) {
    if (!image.isNull()) {
        const QSize part = box.scaled(image.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), box), image,
                          QRect((image.width() - part.width()) / 2,
                                (image.height() - part.height()) / 2, part.width(), part.height()));
    } else if (stage) {
        QRadialGradient glow(QRectF(QPoint(0, 0), box).center(),
                             std::max(box.width(), box.height()) * 0.7);
        glow.setColorAt(0, QColor(0x4A, 0x08, 0x0E));
        glow.setColorAt(1, QColor(0x0A, 0x00, 0x02));
        painter.fillRect(area, glow);
    }
}

// What the box shows at that size, filtered into one picture.
QImage Layer(QSize box, const QImage& image, bool stage) {
    QImage filled(box, QImage::Format_RGB32);
    QPainter painter(&filled);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    Fill(painter, box, image, stage, filled.rect());
    return filled;
}

}  // namespace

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
    // The stage fills its screen: its layer is made meanwhile on another core, while the
    // rest of the window is made, and the first frame only copies it.
    ahead_ = {};
    if (stage_ && screen() != nullptr) {
        aheadSize_ = screen()->size();
        ahead_ = std::async(std::launch::async, [size = aheadSize_, image = image_] {
            return Layer(size, image, true);
        });
    }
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

void PictureBox::MakeLayer() {
    layerPending_ = false;
    if ((bytes_.empty() && !stage_) || size().isEmpty() || scaled_.size() == size()) {
        return;
    }
    QImage layer;
    if (ahead_.valid()) {
        layer = ahead_.get();
    }
    if (layer.size() != size()) {
        if (image_.isNull()) {
            Decode();  // let go once a layer was made; the box has a new size now
        }
        layer = Layer(size(), image_, stage_);
    }
    // The pixmap takes the picture over without a copy.
    scaled_ = QPixmap::fromImage(std::move(layer));
    // The decoded picture is the layer's size or larger, and only needed again at another
    // size: the file's bytes are a fraction of it.
    image_ = QImage();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    if (bytes_.empty() && !stage_) {
        return;
    }
    QPainter painter(this);
    if (scaled_.size() != size() && ahead_.valid() && aheadSize_ == size()) {
        MakeLayer();
    }
    if (scaled_.size() == size()) {
        painter.drawPixmap(event->rect(), scaled_, event->rect());
        return;
    }
    // The first frame at another size draws from the picture itself, which spares it a
    // screen-sized picture; the later ones draw from the layer made just after it.
    if (image_.isNull()) {
        Decode();
    }
    Fill(painter, size(), image_, stage_, event->rect());
    if (!layerPending_) {
        layerPending_ = true;
        QTimer::singleShot(0, this, [this] { MakeLayer(); });
    }
}

}  // namespace lottery::qt
