#pragma once
// Rectangle frames: the prize board panel, the top bar, and the thin borders of the slots.
#include <QImage>
#include <QWidget>

namespace lottery::qt {

class FrameWidget : public QWidget {
  public:
    // Spotlight: a panel that hides what is behind it, for the winners shown big.
    enum class Look { Border, StageBorder, Panel, Spotlight, Bar };
    FrameWidget(QWidget* parent, Look look) : QWidget(parent), look_(look) {}
    Look look() const { return look_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void Draw(QPainter& painter) const;
    Look look_;
    // The board's panel and the slot borders, translucent and rounded, drawn once a size.
    QImage picture_;
    qreal pictureScale_ = 0;
};

}  // namespace lottery::qt
