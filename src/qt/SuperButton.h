#pragma once
// The custom-drawn buttons of the draw screen: rounded gold buttons with dark red lettering,
// brighter under the pointer, darker when pressed, grey when disabled.
#include <QAbstractButton>
#include <optional>
#include <string>

namespace lottery::qt {

class SuperButton : public QAbstractButton {
  public:
    // symbolFont: the caption is a glyph of that symbol font ("Marlett").
    SuperButton(QWidget* parent, std::string symbolFont);
    // The text drawn: the caption, or the glyph a symbol caption stands for.
    QString Shown() const;
    // The designed caption font; without one the caption is sized to the button.
    void SetCaptionFont(const QFont& font) { captionFont_ = font; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF VisibleRect() const;
    std::string symbolFont_;
    std::optional<QFont> captionFont_;
};

}  // namespace lottery::qt
