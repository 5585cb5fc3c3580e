#pragma once
// Labels and transparent labels. On the draw screen the text is gold with a dark outline and
// shadow so it reads over any picture; in ordinary windows it is plain text.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

namespace lottery::qt {

// A line of text in its own font, its advance's left end and baseline in the label.
struct TextRun {
    QString text;
    QFont font;
    QPointF at;
};

class LabelWidget : public QWidget {
  public:
    // Stage: board slots, one line shrunk to fit (a namesake's two). Notice: lines wrapped at the
    // label's width.
    enum class Look { Plain, Stage, Notice, StageTitle };
    LabelWidget(QWidget* parent, Look look);
    void SetText(const QString& text);
    // The label shows a person: a namesake's "李娜（销售部）" keeps the name as large as any
    // other and puts what tells it apart on a smaller line under it (or after it, where the
    // label is one line high).
    void SetPersonName(bool person) { person_ = person; }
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
    Picture ComposeRuns(const std::vector<TextRun>& runs, qreal dpr) const;
    void PaintPlain(QPainter& painter);

    QString text_;
    Look look_;
    bool person_ = false;
    // The stage looks draw their letters once for each text, size and font: repainting a
    // label that did not change (the board and the titles under a closing box, a whole
    // window shown again) is a single copy.
    Picture picture_;
    QString pictureKey_;
};

}  // namespace lottery::qt
