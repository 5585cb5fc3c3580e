#pragma once
// Picture box: shows the bytes of a JPEG, PNG, BMP or GIF file scaled to fill it. Bytes
// that do not decode show no picture.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string>

namespace lottery::qt {

class PictureBox : public QWidget {
  public:
    // stage: without a picture, a dark red glow instead of nothing.
    PictureBox(QWidget* parent, bool stage) : QWidget(parent), stage_(stage) {}
    void SetPicture(const std::string& bytes);
    bool HasPicture() const { return !image_.isNull(); }
    QSize PictureSize() const { return image_.size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QRect Shown() const;  // the part of the picture the box shows
    void MakeLayer();

    QImage image_;
    QPixmap scaled_;  // image_ at the box's size, made after it was first painted at that size
    bool layerPending_ = false;
    bool stage_;
};

}  // namespace lottery::qt
