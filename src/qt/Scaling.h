#pragma once
// How a window's design maps to pixels on its screen. The main window is a stage: its
// design, measured in stage units, is scaled uniformly to the largest size the screen holds
// whole and centred there. The operator's windows and boxes grow with their screen so that
// they take as large a part of it as on the 1280 x 800 screens they were designed on. Fonts
// and geometry are scaled, never the painted picture, so that letters stay sharp.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace lottery::qt {

class Scaling {
  public:
    Scaling() = default;
    Scaling(qreal factor, QPoint offset) : factor_(factor), offset_(offset) {}

    // The stage at the largest size that fits the screen whole (the smaller of the two
    // ratios), centred on it. An empty stage or screen gives factor 1.
    static Scaling Fit(QSize stage, QSize screen);
    // The factor for the operator's windows on a screen: as large a part of the screen as on
    // 1280 x 800, never below the design, and small enough for `design` to fit whole.
    static qreal ForScreen(QSize screen, QSize design = {});

    qreal Factor() const { return factor_; }
    QPoint Offset() const { return offset_; }
    // A length in pixels; at least 1 for a positive length.
    int Length(int designed) const;
    // A rectangle inside the scaled container: its edges scaled, so that neighbours that
    // touch in the design still touch.
    QRect Scale(const QRect& designed) const;
    // The same, then moved by the offset: a place on the stage as a place on the screen.
    QRect Map(const QRect& designed) const;
    // A point on the screen (relative to its corner) in design units, and back.
    QPoint ToDesign(QPoint pixels) const;
    QPoint FromDesign(QPoint designed) const;
    // The font at the scaled pixel size.
    QFont Font(const QFont& designed) const;

    bool operator==(const Scaling& other) const = default;

  private:
    qreal factor_ = 1.0;
    QPoint offset_;
};

// The factor a window's painting scales its pens, radii and shadows by.
void SetDecorationScale(QWidget* window, qreal factor);
qreal DecorationScale(const QWidget* widget);

}  // namespace lottery::qt
