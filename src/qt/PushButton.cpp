/*
 * Paints the button's frame through the style without its caption, then draws the caption itself,
 * centred and word-wrapped in the style's content rectangle.
 */
#include "qt/PushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace lottery::qt {

void PushButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Cleared so that drawControl paints only the bevel and leaves no unwrapped copy of the
    // caption beneath.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // Pressed, the caption shifts by the style's own offsets, as a standard caption would.
    if (isDown()) {
        r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    style()->drawItemText(&painter, r, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(),
                          caption, QPalette::ButtonText);
}

}  // namespace lottery::qt
