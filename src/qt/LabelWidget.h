#pragma once
// Labels and transparent labels. On the draw screen the text is gold with a dark outline and
// shadow so it reads over any picture; in ordinary windows it is plain text.
#include <QString>
#include <QWidget>

namespace lottery::qt {

class LabelWidget : public QWidget {
  public:
    enum class Look { Plain, Stage, StageTitle };
    LabelWidget(QWidget* parent, Look look);
    void SetText(const QString& text);
    const QString& Text() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintTitle(QPainter& painter);
    QString text_;
    Look look_;
};

}  // namespace lottery::qt
