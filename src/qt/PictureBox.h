#pragma once
// Picture box: shows the bytes of a JPEG, PNG, BMP or GIF file scaled to fill it. Bytes
// that do not decode show no picture.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <future>
#include <string>

namespace lottery::qt {

class PictureBox : public QWidget {
  public:
    // stage: without a picture, a dark red glow instead of nothing.
    PictureBox(QWidget* parent, bool stage) : QWidget(parent), stage_(stage) {}
    void SetPicture(const std::string& bytes);
    bool HasPicture() const { return !pictureSize_.isEmpty(); }
    QSize PictureSize() const { return pictureSize_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Decode();  // bytes_ into image_
    void MakeLayer();

    std::string bytes_;  // the picture's file, when it is one
    QSize pictureSize_;
    QImage image_;  // decoded while there is no layer at the box's size
    // What the box shows at its size, made after it was first painted at that size.
    QPixmap scaled_;
    bool layerPending_ = false;
    // The stage's layer at its screen's size, made on another thread from the start.
    std::future<QImage> ahead_;
    QSize aheadSize_;
    bool stage_;
};

}  // namespace lottery::qt
