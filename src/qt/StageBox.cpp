#include "qt/StageBox.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace lottery::qt {

namespace {

const char* const kStageProperty = "luckydrawStageBox";

// Puts `heading` above everything else in the box's layout, across its whole width.
void PutOnTop(QLayout* layout, QLabel* heading) {
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        box->insertWidget(0, heading);
        return;
    }
    auto* grid = qobject_cast<QGridLayout*>(layout);
    if (grid == nullptr) {
        return;
    }
    // A grid has no row to insert: every item moves one row down, with its row's stretch
    // and least height, and the heading takes the free first row.
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(grid->count() - 1, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(grid->count() - 1);
        placed.push_back(p);
    }
    for (int row = grid->rowCount() - 1; row >= 0; --row) {
        grid->setRowStretch(row + 1, grid->rowStretch(row));
        grid->setRowMinimumHeight(row + 1, grid->rowMinimumHeight(row));
    }
    grid->setRowStretch(0, 0);
    grid->setRowMinimumHeight(0, 0);
    grid->addWidget(heading, 0, 0, 1, std::max(1, grid->columnCount()));
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        grid->addItem(it->item, it->row + 1, it->column, it->rows, it->columns,
                      it->item->alignment());
    }
}

// The keys of a presenter remote's "next" (the stage's own, but Enter, which the dialog
// itself gives to the marked button): on the message they choose the marked button. A key
// held down from the stage repeats into a box that has just opened; it answers nothing.
class RemoteKeys : public QObject {
  public:
    RemoteKeys(QPushButton* chosen, QObject* parent) : QObject(parent), chosen_(chosen) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        switch (key->key()) {
            case Qt::Key_Space:
            case Qt::Key_PageDown:
            case Qt::Key_Right:
            case Qt::Key_Down:
                if (!key->isAutoRepeat() && chosen_ != nullptr && chosen_->isEnabled()) {
                    chosen_->click();
                }
                return true;
            default:
                return false;
        }
    }

  private:
    QPointer<QPushButton> chosen_;
};

}  // namespace

QString StageBoxStyle(const char* dialog, qreal scale) {
    auto px = [scale](int designed) {
        return QString::number(std::max(1, qRound(designed * scale)));
    };
    // The default button is a bright gold face in a thick light rim; the others are dark red
    // with a thin, dimmer gold outline, so the one Enter chooses is plain from far away. The
    // two keep the same outer size: a thicker rim has a smaller padding.
    return QStringLiteral(
               "%1 { background: #2A0608; border: %2px solid #D4AF37; }"
               "%1 QLabel { color: #FFE8A8; font-size: %3px; }"
               "%1 QLabel#stageHeading { color: #F6C84C; font-size: %10px; font-weight: bold;"
               " border: none; border-bottom: %5px solid #8A6A2A; padding-bottom: %6px; }"
               "%1 QLineEdit { color: #FFE8A8; background: #1A0508; font-size: %3px;"
               " border: %5px solid #D4AF37; padding: %6px; }"
               "%1 QPushButton { color: #E0C070; font-size: %4px; font-weight: bold;"
               " border: %5px solid #8A6A2A; border-radius: %7px; padding: %8px %9px;"
               " background: #420A10; }"
               "%1 QPushButton:hover { color: #FFE8A8; border-color: #D4AF37;"
               " background: #5E1218; }"
               "%1 QPushButton:focus { border-color: #FFE8A8; }"
               "%1 QPushButton:pressed { background: #2A0608; }"
               "%1 QPushButton:default { color: #5C080C; border: %11px solid #FFFBEA;"
               " padding: %12px %13px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
               " stop:0 #FFFAE0, stop:0.45 #FFD866, stop:1 #E8A52A); }"
               "%1 QPushButton:default:hover { background: qlineargradient(x1:0, y1:0, x2:0,"
               " y2:1, stop:0 #FFFFFF, stop:0.45 #FFE48A, stop:1 #F0B840); }"
               "%1 QPushButton:default:pressed { background: #C88A1E; }")
        .arg(QString::fromLatin1(dialog), px(3), px(20), px(18), px(2), px(8), px(8), px(9), px(28))
        .arg(px(28), px(5), px(6), px(25));
}

void DressForStage(QDialog& box, const QString& heading, QPushButton* defaultButton,
                   QLabel* message, qreal scale) {
    // In this order: a message box lays itself out anew when its style changes, which would
    // lose the heading.
    box.setWindowFlag(Qt::FramelessWindowHint);
    box.setProperty(kStageProperty, true);
    box.setStyleSheet(StageBoxStyle(box.metaObject()->className(), scale));
    auto* title = new QLabel(heading, &box);
    title->setObjectName(QStringLiteral("stageHeading"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    if (message != nullptr) {
        title->setFocusPolicy(Qt::ClickFocus);
        title->setFocusProxy(message);
        // The box opens with the keyboard on its text, never on a button: a focused button
        // takes Space for itself and moves the focus on → to its neighbour, so a presenter
        // remote would answer with whatever button that is. On the text nothing is selected
        // (a label selects only by the mouse or Ctrl+A) and the remote's keys choose the
        // marked button, as Enter does; Tab still reaches the buttons.
        message->setFocus(Qt::OtherFocusReason);
        message->installEventFilter(new RemoteKeys(defaultButton, message));
    }
    PutOnTop(box.layout(), title);
    // A heading wider than the message widens the box: the room goes to the message's column,
    // not to the empty one beside it where a message box keeps its icon.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()); grid != nullptr && message) {
        const int at = grid->indexOf(message);
        if (at >= 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(at, &row, &column, &rows, &columns);
            grid->setColumnStretch(column, 1);
        }
    }
    if (QLayout* layout = box.layout()) {
        const int side = qRound(26 * scale);
        const int top = qRound(16 * scale);
        layout->setContentsMargins(side, top, side, top);
        layout->setSpacing(qRound(14 * scale));
    }
    // A focused button must not take Enter for itself: with no button choosing itself, the
    // dialog gives Enter to the marked one, wherever the focus is.
    // A least width in the style sheet would let the box squeeze a long caption below it;
    // here it is a floor under the caption's own width instead.
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(button == defaultButton);
        // Measured in the stage's letters, not the ones it had before the style reached it.
        button->ensurePolished();
        button->setMinimumWidth(std::max(button->sizeHint().width(), qRound(150 * scale)));
    }
}

bool IsStageBox(const QWidget* widget) {
    return widget != nullptr && widget->property(kStageProperty).toBool();
}

QPoint CentredOn(const QRect& screen, QSize size) {
    return {screen.left() + std::max(0, (screen.width() - size.width()) / 2),
            screen.top() + std::max(0, (screen.height() - size.height()) / 2)};
}

}  // namespace lottery::qt
