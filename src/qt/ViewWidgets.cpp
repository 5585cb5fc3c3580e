// The view: the widget for each kind of control, and what its signals tell the model.
#include "qt/View.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <algorithm>

#include "designs/Controls.h"
#include "qt/ComboBox.h"
#include "qt/Fonts.h"
#include "qt/FrameWidget.h"
#include "qt/LabelWidget.h"
#include "qt/LineEdit.h"
#include "qt/PictureBox.h"
#include "qt/PushButton.h"
#include "qt/QrCodeWidget.h"
#include "qt/QtText.h"
#include "qt/RadioButton.h"
#include "qt/SuperButton.h"
#include "qt/TabControl.h"
#include "qt/TextBox.h"
#include "qt/WindowWidget.h"

namespace lottery::qt {

// Builds the Qt widget for one control from its kind and design flags. It returns null for kinds
// that have no widget, and for a child control when no container exists yet. A tab control also
// sets e.container, and a timer sets e.timer instead of making a widget.
QWidget* View::MakeWidget(Entry& e, const Control& c, QWidget* container) {
    // Windows and the kinds that have no widget stand on their own; every other kind is created
    // inside container.
    const bool needsContainer = c.kind != Kind::Window && c.kind != Kind::Timer &&
                                c.kind != Kind::FileDialog && c.kind != Kind::Menu &&
                                c.kind != Kind::MenuItem;
    if (needsContainer && container == nullptr) {
        return nullptr;
    }
    switch (c.kind) {
        case Kind::Window: {
            const bool main = c.name == kMainWindow;
            // The main window has no owner, and every other window gets WindowWidget(kMainWindow)
            // as its owner. Only windows with a frame close on Esc, because the second argument is
            // !c.frameless.
            auto* w =
                new qt::WindowWidget(main ? nullptr : WindowWidget(kMainWindow), !c.frameless);
            // A framed main window keeps the plain Qt::Window flag given by the WindowWidget
            // constructor.
            if (c.frameless) {
                w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            } else if (!main) {
                // Owned by the main window, with a close box and nothing else.
                w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowCloseButtonHint);
            }
            // Without auto-fill, the palette's black Window colour would not be painted behind the
            // children.
            if (c.blackBackground) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, Qt::black);
                w->setPalette(p);
                w->setAutoFillBackground(true);
            }
            // Stage windows start from a larger sans font, 16 points against 12. Child widgets
            // inherit it unless ApplyFont gives them their own.
            w->setFont(SansFont(e.stage ? 16 : 12, false));
            windows_.emplace_back(w);
            return w;
        }
        case Kind::PictureBox:
            return new PictureBox(container, e.stage);
        case Kind::Frame: {
            // Off the stage every frame is a plain border. On the stage the look is picked by
            // name: the top bar, the spotlight, the board, proof and notice panels, and otherwise
            // a stage border.
            FrameWidget::Look look = FrameWidget::Look::Border;
            if (e.stage) {
                look = c.name == TopBar().control           ? FrameWidget::Look::Bar
                       : c.name == SpotlightFrame().control ? FrameWidget::Look::Spotlight
                       : c.name == BoardFrame().control || c.name == ProofFrame().control ||
                               c.name == NoticeFrame().control
                           ? FrameWidget::Look::Panel
                           : FrameWidget::Look::StageBorder;
            }
            return new FrameWidget(container, look);
        }
        case Kind::Label:
        case Kind::TransparentLabel: {
            // Labels off the stage are plain. On the stage a transparent label is a title, the
            // notice text has its own look, and every other label takes the stage look.
            const LabelWidget::Look look =
                !e.stage                           ? LabelWidget::Look::Plain
                : c.kind == Kind::TransparentLabel ? LabelWidget::Look::StageTitle
                : c.name == NoticeText().control   ? LabelWidget::Look::Notice
                                                   : LabelWidget::Look::Stage;
            auto* label = new LabelWidget(container, look);
            label->SetPersonName(c.personName);
            return label;
        }
        case Kind::QrCode:
            return new QrCodeWidget(container);
        case Kind::SuperButton:
            return new SuperButton(container, c.symbolFont);
        case Kind::Button:
            return new PushButton(container);
        case Kind::EditBox: {
            if (c.multiLine) {
                auto* box = new TextBox(container);
                box->setReadOnly(c.readOnly);
                return box;
            }
            // maxBytes goes to the line edit as given.
            auto* line = new LineEdit(container, c.maxBytes);
            line->setReadOnly(c.readOnly);
            return line;
        }
        case Kind::ComboBox: {
            auto* combo = new ComboBox(container);
            // The designed boxes are 48 pixels wide: leave the items room next to the arrow.
            combo->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 0px 0px 4px; }"));
            for (const std::string& item : c.items) {
                combo->addItem(DisplayText(item));
            }
            // The box starts with no item chosen, so it shows nothing until the model sets a
            // selection.
            combo->setCurrentIndex(-1);
            return combo;
        }
        case Kind::ListBox: {
            auto* list = new QListWidget(container);
            // Only one row can be selected, which matches the model's single Selection index.
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            for (const std::string& item : c.items) {
                list->addItem(DisplayText(item));
            }
            return list;
        }
        case Kind::RadioBox:
            return new RadioButton(container);
        case Kind::CheckBox:
            return new QCheckBox(container);
        case Kind::TabControl: {
            QStringList titles;
            for (const std::string& page : c.pages) {
                titles << DisplayText(page);
            }
            auto* tabs = new TabControl(container, titles, e.stage);
            // The tab's content widget, not the tab control itself, is recorded as this entry's
            // container.
            e.container = tabs->Content();
            return tabs;
        }
        case Kind::Timer:
            // A timer has no widget. The entry owns the QTimer, and Connect wires its timeout.
            e.timer = std::make_unique<QTimer>();
            return nullptr;
        case Kind::FileDialog:
        case Kind::Menu:
        case Kind::MenuItem:
            return nullptr;
    }
    // This line runs only when c.kind holds a value that no case covers.
    return nullptr;
}

// Wires each widget's user-facing signals to the model. Each changed value is stored first with
// Write under the property it touches, and then Input raises the event. Window close requests and
// timer ticks go through Dispatch instead. An entry with neither a widget nor a timer gets no
// connections.
void View::Connect(Entry& e) {
    if (e.widget == nullptr && !e.timer) {
        return;
    }
    // Each lambda captures a copy of the reference, not the entry itself.
    const ControlRef ref = e.ref;
    switch (e.kind) {
        case Kind::SuperButton:
        case Kind::Button:
            connect(static_cast<QAbstractButton*>(e.widget), &QAbstractButton::clicked, this,
                    [this, ref] { Input(ref, Event::Click); });
            break;
        case Kind::RadioBox:
        case Kind::CheckBox:
            connect(static_cast<QAbstractButton*>(e.widget), &QAbstractButton::clicked, this,
                    [this, ref](bool checked) {
                        // The model learns the new checked state before the Click event, so Click
                        // handlers read the value the user just set.
                        Write(ref, Prop::Checked, [&] { model_.SetChecked(ref, checked); });
                        Input(ref, Event::Click);
                    });
            break;
        case Kind::ComboBox: {
            auto* combo = static_cast<ComboBox*>(e.widget);
            // A user's index change is stored silently, and changes the program makes while
            // applying_ is set are not written back. Handlers such as ConfigWindow::ChoosePrize
            // react only to ListClosed, which first stores the index shown when the list closes.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, ref](int index) {
                if (!applying_) {
                    Write(ref, Prop::Selection, [&] { model_.SetSelection(ref, index); });
                }
            });
            combo->onListClosed = [this, ref, combo] {
                Write(ref, Prop::Selection,
                      [&] { model_.SetSelection(ref, combo->currentIndex()); });
                Input(ref, Event::ListClosed);
            };
            break;
        }
        case Kind::ListBox:
            connect(static_cast<QListWidget*>(e.widget), &QListWidget::currentRowChanged, this,
                    [this, ref](int row) {
                        if (applying_) {
                            return;  // the program's own choice raises no event
                        }
                        // The row is stored before Selected is raised, so handlers see the new
                        // row.
                        Write(ref, Prop::Selection, [&] { model_.SetSelection(ref, row); });
                        Input(ref, Event::Selected);
                    });
            break;
        case Kind::TabControl:
            connect(static_cast<QTabWidget*>(e.widget), &QTabWidget::currentChanged, this,
                    [this, ref](int index) {
                        if (applying_) {
                            return;  // the program's page change raises no event
                        }
                        Write(ref, Prop::CurrentPage, [&] { model_.SetCurrentPage(ref, index); });
                        Input(ref, Event::TabChanged);
                    });
            break;
        case Kind::EditBox:
            if (auto* line = dynamic_cast<LineEdit*>(e.widget)) {
                // Qt emits textEdited only for user edits, not for setText. If the text cannot be
                // converted to GBK, the model keeps its previous caption.
                connect(line, &QLineEdit::textEdited, this, [this, ref](const QString& text) {
                    if (auto gbk = ToGbk(text)) {
                        Write(ref, Prop::Caption, [&] { model_.SetCaption(ref, std::move(*gbk)); });
                    }
                });
            } else if (auto* box = dynamic_cast<TextBox*>(e.widget)) {
                // The multi-line box hands its text over already in GBK.
                box->onEdited = [this, ref](std::string gbk) {
                    Write(ref, Prop::Caption, [&] { model_.SetCaption(ref, std::move(gbk)); });
                };
            }
            break;
        case Kind::Window: {
            auto* w = static_cast<qt::WindowWidget*>(e.widget);
            // The model's CanClose handler decides, run under Dispatch. For example, ConfigWindow
            // hides itself and answers false. The main window's approval ends the application with
            // code 0, and any other approved window is only marked invisible in the model. A false
            // return keeps the window open.
            w->onCloseRequest = [this, ref] {
                bool close = true;
                Dispatch("close", [&] { close = model_.CanClose(ref.window); });
                if (close && ref.window == kMainWindow) {
                    QCoreApplication::exit(0);
                } else if (close) {
                    Write(ref, Prop::Visible, [&] { model_.SetVisible(ref, false); });
                }
                return close;
            };
            w->onStateChanged = [this, ref] {
                // The entry is looked up again by its key on every change rather than held by
                // reference.
                WindowStateChanged(entries_.at({ref.window, ref.control}));
            };
            break;
        }
        case Kind::Timer:
            connect(e.timer.get(), &QTimer::timeout, this, [this, ref] {
                // Ticks that arrive once closing_ is set are dropped, so the model sees no Tick
                // events during shutdown.
                if (!closing_) {
                    Dispatch("timer", [&] { model_.Raise(ref, Event::Tick); });
                }
            });
            break;
        default:
            break;
    }
}

}  // namespace lottery::qt
