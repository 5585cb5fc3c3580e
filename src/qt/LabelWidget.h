#pragma once
// Labels and transparent labels. On the draw screen the text is gold with a dark outline and
// shadow so it reads over any picture; in ordinary windows it is plain text.
#include <QImage>
#include <QString>
#include <QWidget>

namespace lottery::qt {

class LabelWidget : public QWidget {
  public:
    // Stage: board slots, one line shrunk to fit. Notice: lines wrapped at the label's width.
    enum class Look { Plain, Stage, Notice, StageTitle };
    LabelWidget(QWidget* parent, Look look);
    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // Draws the letters as this label would at its own size, so that a text made of them
    // later finds them drawn (stage titles and drums only; a letter takes about a
    // millisecond the first time).
    void WarmLetters(const QString& letters) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The label's letters as one picture, and where it sits; only the part they cover.
    struct Picture {
        QImage image;
        QPoint at;
    };
    Picture ComposeTitle(qreal dpr) const;
    Picture ComposeStage(qreal dpr) const;
    Picture ComposeNotice(qreal dpr) const;
    void PaintPlain(QPainter& painter);

    QString text_;
    Look look_;
    // The stage looks draw their letters once for each text, size and font: repainting a
    // label that did not change (the board and the titles under a closing box, a whole
    // window shown again) is a single copy.
    Picture picture_;
    QString pictureKey_;
};

}  // namespace lottery::qt
