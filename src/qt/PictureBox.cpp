#include "qt/PictureBox.h"

#include <QBuffer>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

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
        // A photo far larger than the screen is decoded smaller: it would only be scaled
        // down anyway, and a camera picture at full size costs hundreds of megabytes.
        const QSize size = reader.size();
        const QSize most = LargestScreenSize() * 2;
        if (size.isValid() && (size.width() > most.width() || size.height() > most.height())) {
            reader.setScaledSize(size.scaled(most, Qt::KeepAspectRatioByExpanding));
        }
        image_ = reader.read();  // a null image when the bytes are no picture
    }
    update();
}

void PictureBox::resizeEvent(QResizeEvent*) {
    scaled_ = QPixmap();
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
    if (scaled_.size() != size()) {
        // Fill the box without distorting the picture; the overflow is cut evenly.
        const QImage filled =
            image_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect crop((filled.width() - width()) / 2, (filled.height() - height()) / 2, width(),
                         height());
        scaled_ = QPixmap::fromImage(filled.copy(crop));
    }
    painter.drawPixmap(event->rect(), scaled_, event->rect());
}

}  // namespace lottery::qt
