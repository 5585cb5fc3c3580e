// The boxes over the draw screen: frameless, centred on the screen, their title inside, and
// the default button what Enter chooses wherever the focus is.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestWindow.h"
#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "qt/RealServices.h"
#include "qt/StageBox.h"

namespace lottery::qt::testing {
namespace {

// Fixture for boxes opened through RealServices over a shown main window. Each Services call
// blocks in the box's own modal loop, so every test queues its checks with WhenShown before it
// makes the call.
class StageBoxTest : public ::testing::Test {
  protected:
    // The main window is 1280 x 800 and visible, with one SuperButton. Build, ShowWindows and
    // processEvents run before any test opens a box, so the window is already on screen when a box
    // appears over it.
    StageBoxTest() : view(model) {
        Control main = MakeControl(kMainWindow, Kind::Window, "", 0, 0, 1280, 800, "翠鸮抽奖系统");
        main.visible = true;
        model.AddWindow({main, MakeControl(StartButton().control, Kind::SuperButton, kMainWindow,
                                           500, 600, 200, 60, "开始抽奖")});
        view.Build();
        view.ShowWindows();
        QApplication::processEvents();
    }

    // Runs `act` on the first modal box once it shows; the box is closed if `act` leaves it
    // open, so that a key that does nothing fails the test instead of hanging it.
    void WhenShown(std::function<void(QDialog&)> act) {
        // The timer has no parent; its slot deletes it with deleteLater once a box is found. It
        // polls every 5 ms because the Services call only returns after the box closes, and the
        // timer fires inside that call's modal loop.
        auto* poll = new QTimer;
        // The timer is the connection's context object, so the connection ends when the timer is
        // deleted.
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, act] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Until a visible modal dialog exists, this returns and waits for the next tick.
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            // Deletion is only scheduled here. It takes effect when control returns to the event
            // loop, after `act` has run.
            poll->deleteLater();
            act(*box);
            // A box still shown after `act` means the key or click under test did not close it.
            // leftOpen records that for the test, and reject ends the blocked Services call.
            if (box->isVisible()) {
                leftOpen = true;
                box->reject();
            }
        });
        poll->start(5);
    }

    // The widget that has the keyboard once the box is the active window, or null.
    static QWidget* KeyboardIn(QDialog& box) {
        // The predicate is true only when the application's focus widget lies inside this box.
        // Focus on another window does not count.
        const auto inBox = [&box] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && box.isAncestorOf(focus);
        };
        // qWaitFor keeps processing events until the predicate holds or its default timeout
        // passes. On timeout the result is null, which tests catch with ASSERT_NE.
        return QTest::qWaitFor(inBox) ? QApplication::focusWidget() : nullptr;
    }

    // Looked up by object name, so an ordinary box without the stage heading returns null, as the
    // configuration-window test expects.
    static QLabel* Heading(QDialog& box) {
        return box.findChild<QLabel*>(QStringLiteral("stageHeading"));
    }

    // The buttons of a box in the order they were given.
    static std::vector<QPushButton*> Buttons(QDialog& box) {
        // QMessageBox::buttons gives the buttons as added. qobject_cast leaves a null entry for
        // any button that is not a QPushButton.
        if (auto* message = qobject_cast<QMessageBox*>(&box)) {
            std::vector<QPushButton*> out;
            for (QAbstractButton* b : message->buttons()) {
                out.push_back(qobject_cast<QPushButton*>(b));
            }
            return out;
        }
        // Boxes that are not QMessageBox, such as the text box, are searched recursively for push
        // buttons.
        const QList<QPushButton*> found = box.findChildren<QPushButton*>();
        return {found.begin(), found.end()};
    }

    // The model is declared before the view because the constructor passes it to `view(model)`,
    // and members are initialised in declaration order.
    Model model;
    View view;
    SoundPlayer sound;
    // RealServices takes references to model, view and sound, which are declared above it and so
    // are built first. The run directory is converted to GBK, as the rest of the interface
    // expects.
    RealServices services{model, view, sound, Utf8ToGbk("/tmp/抽奖运行目录")};
    // Set by WhenShown when a box outlives `act`. Tests read and clear it with std::exchange, so
    // each case starts false.
    bool leftOpen = false;
};

// Each case opens one kind of box and checks its title, frame, placement, heading and buttons. A
// message without a title and an error both show "信息：".
TEST_F(StageBoxTest, ABoxOverTheDrawScreenIsFramelessCentredAndShowsItsTitleInside) {
    struct Case {
        const char* name;
        std::function<void(Services&)> open;
        QString title;
    };
    const std::vector<Case> cases = {
        {"message", [](Services& s) { s.MessageBox("重置完毕"_gbk, kIconNone, "确认重置"_gbk); },
         QStringLiteral("确认重置")},
        {"message without a title", [](Services& s) { s.MessageBox("已保存"_gbk); },
         QStringLiteral("信息：")},
        {"error", [](Services& s) { s.MessageBox("写出数据失败"_gbk, kIconError); },
         QStringLiteral("信息：")},
        {"question",
         [](Services& s) {
             s.Ask("名单没有编号（共40人），是否自动编号？"_gbk,
                   {"自动编号后开始"_gbk, "按原样开始"_gbk, "取消"_gbk}, 0, "请核对名单"_gbk);
         },
         QStringLiteral("请核对名单")},
        {"a question of long answers, the marked one in the middle",
         [](Services& s) {
             s.Ask("奖池名单上已有 5 位中奖者。确定要清空名单、开始新一次抽奖吗？"_gbk,
                   {"清空，所有人重新参加"_gbk, "清空，今晚的中奖者不再参加"_gbk, "取消"_gbk}, 1,
                   "确认重置"_gbk);
         },
         QStringLiteral("确认重置")},
        {"text", [](Services& s) { s.AskText("输入外部值"_gbk, "", 20, "补抽"_gbk); },
         QStringLiteral("补抽")},
    };
    // The reference centre is the geometry of the screen holding the main window, not the window
    // itself.
    const QRect screen = view.WindowWidget(kMainWindow)->screen()->geometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // It stays false if no box ever appeared, which fails the EXPECT after the call.
        bool seen = false;
        WhenShown([&](QDialog& box) {
            seen = true;
            EXPECT_EQ(box.windowTitle(), c.title) << "the end-to-end tests find boxes by it";
            EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_TRUE(IsStageBox(&box));
            const QRect place = box.geometry();
            // Centres may differ by one pixel, because an odd width or height cannot be centred
            // exactly.
            EXPECT_LE(std::abs(place.center().x() - screen.center().x()), 1) << place.x();
            EXPECT_LE(std::abs(place.center().y() - screen.center().y()), 1) << place.y();
            QLabel* heading = Heading(box);
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->text(), c.title);
            EXPECT_TRUE(heading->isVisible());
            // Above everything else in the box.
            for (QWidget* other : box.findChildren<QWidget*>()) {
                // Only direct, visible children are compared, because a nested widget's y is
                // relative to its own parent, not to the box.
                if (other != heading && other->isVisible() && other->parentWidget() == &box) {
                    EXPECT_GE(other->y(), heading->geometry().bottom())
                        << other->metaObject()->className();
                }
            }
            const std::vector<QPushButton*> buttons = Buttons(box);
            for (QPushButton* b : buttons) {
                EXPECT_GE(b->width(), b->sizeHint().width())
                    << "the whole caption shows: " << b->text().toStdString();
                // mapTo puts each button in box coordinates, so buttons laid out inside nested
                // widgets can still be checked for fit and overlap.
                const QRect r(b->mapTo(&box, QPoint(0, 0)), b->size());
                EXPECT_TRUE(box.rect().contains(r)) << b->text().toStdString();
                for (QPushButton* other : buttons) {
                    const QRect o(other->mapTo(&box, QPoint(0, 0)), other->size());
                    EXPECT_TRUE(other == b || !r.intersects(o))
                        << b->text().toStdString() << " runs under " << other->text().toStdString();
                }
            }
            // The box is closed here so the blocked call returns. If an ASSERT failed earlier, the
            // lambda returned and WhenShown closes the box instead.
            box.reject();
        });
        // This blocks until the box closes; the WhenShown lambda runs inside it.
        c.open(services);
        EXPECT_TRUE(seen);
    }
}

// A question for a text shows its whole question, however many lines it wraps to: the box
// is as high as its text needs at the box's width.
TEST_F(StageBoxTest, ATextQuestionShowsAllItsLines) {
    bool seen = false;
    WhenShown([&](QDialog& box) {
        seen = true;
        // Only visible labels that wrap are checked. heightForWidth gives the height their text
        // needs at their current width.
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->isVisible() && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString();
            }
        }
        box.reject();
    });
    // The question holds a CRLF and wraps to several lines; 64 is the length limit passed for the
    // text.
    services.AskText(
        "外部值是谁也无法事先知道的值，例如来宾掷出的骰子点数、当天的彩票开奖号码，最多 64 "
        "个字符。\r\n它和名单、种子一起决定中奖者，显示在屏幕上并写进抽奖记录；第一次按“开始抽奖”"
        "后不能再改。留空表示不用外部值。"_gbk,
        "", 64, "外部值"_gbk);
    EXPECT_TRUE(seen);
}

// Each case sets which button is marked default, where focus goes, and which key is pressed. For
// example, with default 1 and focus on the third button, Return still answers 1. Esc answers 2,
// the last button, whatever the default.
TEST_F(StageBoxTest, EnterChoosesTheDefaultButtonWhereverTheFocusIsAndEscTheLast) {
    struct Case {
        int defaultButton;
        // Index -1 selects the QMessageBox's own text label.
        int focus;  // a button, or -1 for the message, which a click into the box focuses
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int chosen;
    };
    const std::vector<Case> cases = {
        {0, 0, Qt::Key_Return, Qt::NoModifier, 0}, {0, 1, Qt::Key_Return, Qt::NoModifier, 0},
        {0, 2, Qt::Key_Return, Qt::NoModifier, 0}, {0, -1, Qt::Key_Return, Qt::NoModifier, 0},
        {1, 2, Qt::Key_Return, Qt::NoModifier, 1}, {1, 0, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {0, 0, Qt::Key_Escape, Qt::NoModifier, 2}, {1, -1, Qt::Key_Escape, Qt::NoModifier, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "default " << c.defaultButton << ", focus " << c.focus
                                          << ", key " << c.key);
        WhenShown([&](QDialog& box) {
            const std::vector<QPushButton*> buttons = Buttons(box);
            // With fewer than three buttons, indexing by defaultButton or focus would go out of
            // range, so the case stops here.
            ASSERT_EQ(buttons.size(), 3u);
            for (QPushButton* b : buttons) {
                // Exactly one button is the default: the one Ask was given.
                EXPECT_EQ(b->isDefault(), b == buttons[c.defaultButton]) << b->text().toStdString();
            }
            QWidget* focus = c.focus >= 0
                                 ? static_cast<QWidget*>(buttons[c.focus])
                                 : box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(focus, nullptr);
            // Focus is set on the chosen widget and confirmed, so the key below starts from that
            // focus and not from the box's initial one.
            focus->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(box.focusWidget(), focus);
            // The key goes to the box's window, as a real key would, and not straight to the
            // focused widget.
            QTest::keyClick(box.windowHandle(), c.key, c.modifiers);
        });
        const int chosen =
            services.Ask("请选择"_gbk, {"自动编号后开始"_gbk, "按原样开始"_gbk, "取消"_gbk},
                         c.defaultButton, "请核对名单"_gbk);
        // std::exchange both checks and clears leftOpen, so a failure in one case does not carry
        // into the next.
        EXPECT_FALSE(std::exchange(leftOpen, false));
        EXPECT_EQ(chosen, c.chosen);
    }
}

// A message has one button, 确定, marked default. Return, keypad Enter and Esc each close it even
// with focus on the text.
TEST_F(StageBoxTest, AMessageClosesOnEnterOrEscWhereverTheFocusIs) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        bool defaultOk = false;
        WhenShown([&](QDialog& box) {
            const std::vector<QPushButton*> buttons = Buttons(box);
            ASSERT_EQ(buttons.size(), 1u);
            // The result is stored and checked after the call. An EXPECT on it here would still
            // work, but the box has to be closed by the key either way.
            defaultOk = buttons[0]->isDefault() && buttons[0]->text() == QStringLiteral("确定");
            // A click into the text, as when the operator copies it.
            box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->setFocus();
            QTest::keyClick(box.windowHandle(), key,
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        // An empty title gives a box with the default title.
        services.MessageBox("重置完毕"_gbk, kIconNone, "");
        EXPECT_TRUE(defaultOk);
        EXPECT_FALSE(std::exchange(leftOpen, false));
    }
}

// In the text box, Return or keypad Enter returns the text still in the line, even with focus on
// 取消. Esc returns no value.
TEST_F(StageBoxTest, TheTextBoxTakesEnterForOkWhereverTheFocusIsAndEscForCancel) {
    struct Case {
        const char* focus;  // the line, 确定 or 取消
        Qt::Key key;
        std::optional<std::string> typed;
    };
    const std::vector<Case> cases = {
        {"line", Qt::Key_Return, "dice 3 5"},   {"取消", Qt::Key_Return, "dice 3 5"},
        {"确定", Qt::Key_Enter, "dice 3 5"},    {"line", Qt::Key_Escape, std::nullopt},
        {"确定", Qt::Key_Escape, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.focus << " " << c.key);
        WhenShown([&](QDialog& box) {
            // Focus starts on the line edit. A button whose caption equals c.focus replaces it, so
            // "line" matches no button and keeps the edit.
            QWidget* focus = box.findChild<QLineEdit*>();
            for (QPushButton* b : Buttons(box)) {
                // Only 确定 is marked default in this box.
                EXPECT_EQ(b->isDefault(), b->text() == QStringLiteral("确定"));
                if (b->text() == QString::fromUtf8(c.focus)) {
                    focus = b;
                }
            }
            ASSERT_NE(focus, nullptr);
            focus->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(box.windowHandle(), c.key,
                            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        // The box starts with "dice 3 5" and nothing is typed, so an accepted box returns exactly
        // that string.
        EXPECT_EQ(services.AskText("输入外部值"_gbk, "dice 3 5", 40, "补抽"_gbk), c.typed);
        EXPECT_FALSE(std::exchange(leftOpen, false));
    }
}

// A box raised while the configuration window is active belongs to that window and keeps the
// ordinary frame, with no stage heading.
TEST_F(StageBoxTest, ABoxOverTheConfigurationWindowStaysAnOrdinaryBox) {
    Control config = MakeControl(kConfigWindow, Kind::Window, "", 0, 0, 710, 587, "配置");
    config.visible = true;
    model.AddWindow({config});
    view.BuildOtherWindows();
    QWidget* window = view.WindowWidget(kConfigWindow);
    ASSERT_NE(window, nullptr);
    window->show();
    window->activateWindow();
    // The assert below confirms the configuration window really is the active window before the
    // box opens.
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    bool seen = false;
    WhenShown([&](QDialog& box) {
        seen = true;
        EXPECT_EQ(box.parentWidget(), window);
        EXPECT_FALSE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(IsStageBox(&box));
        EXPECT_EQ(Heading(box), nullptr);
        // accept rather than reject; either closes the box, so the blocked call returns.
        box.accept();
    });
    services.MessageBox("已保存"_gbk, kIconInformation, "请核对信息"_gbk);
    EXPECT_TRUE(seen);
}

// Each box must open with focus on its text label, not on a button, and with no text selected.
TEST_F(StageBoxTest, ABoxOverTheDrawScreenOpensWithTheKeyboardOnItsTextAndNothingSelected) {
    struct Case {
        const char* name;
        std::function<void(Services&)> open;
    };
    const std::vector<Case> cases = {
        {"message", [](Services& s) { s.MessageBox("重置完毕"_gbk, kIconNone, "确认重置"_gbk); }},
        {"error", [](Services& s) { s.MessageBox("写出数据失败"_gbk, kIconError); }},
        {"question, the first marked",
         [](Services& s) {
             s.Ask("名单没有编号（共40人），是否自动编号？"_gbk,
                   {"自动编号后开始"_gbk, "按原样开始"_gbk, "取消"_gbk}, 0, "请核对名单"_gbk);
         }},
        {"question, the middle marked",
         [](Services& s) {
             s.Ask("奖池名单上已有 5 位中奖者。确定要清空名单、开始新一次抽奖吗？"_gbk,
                   {"清空，所有人重新参加"_gbk, "清空，今晚的中奖者不再参加"_gbk, "取消"_gbk}, 1,
                   "确认重置"_gbk);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        WhenShown([&](QDialog& box) {
            seen = true;
            QWidget* focus = KeyboardIn(box);
            ASSERT_NE(focus, nullptr);
            auto* message = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(message, nullptr);
            EXPECT_FALSE(message->hasSelectedText());
            EXPECT_EQ(message->selectedText(), QString());
            // A focused button would take Space itself. Keeping focus off buttons lets the box's
            // own key handling choose the marked button.
            EXPECT_EQ(qobject_cast<QAbstractButton*>(focus), nullptr)
                << "a button has the keyboard: " << focus->metaObject()->className();
            EXPECT_EQ(focus, message);
            // A click on the heading, as when the operator copies the text, selects nothing
            // either.
            QTest::mouseClick(Heading(box), Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), message);
            EXPECT_FALSE(message->hasSelectedText());
            box.reject();
        });
        c.open(services);
        EXPECT_TRUE(seen);
    }
}

// Space, PageDown, Right and Down, with or without the keypad modifier, choose the default button.
// Left and PageUp do nothing. Tab walks from the text through the buttons: with default 1, three
// Tabs reach the third button and Space answers 2.
TEST_F(StageBoxTest, ThePresenterRemotesKeysChooseTheMarkedButtonAndTabStillReachesTheOthers) {
    struct Case {
        int defaultButton;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int chosen;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const std::vector<Case> cases = {
        {0, {{Qt::Key_Space, none}}, 0},
        {1, {{Qt::Key_Space, none}}, 1},
        {1, {{Qt::Key_PageDown, none}}, 1},
        {1, {{Qt::Key_Right, none}}, 1},
        {1, {{Qt::Key_Down, none}}, 1},
        {0, {{Qt::Key_PageDown, Qt::KeypadModifier}}, 0},
        // The keys that go back do nothing; Esc is still the last.
        {1, {{Qt::Key_Left, none}, {Qt::Key_PageUp, none}, {Qt::Key_Escape, none}}, 2},
        // The operator's own choice: Tab from the text to the first button, Space presses it.
        {1, {{Qt::Key_Tab, none}, {Qt::Key_Space, none}}, 0},
        {1,
         {{Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Space, none}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "default " << c.defaultButton << ", first key " << c.keys.front().first
                     << ", " << c.keys.size() << " keys");
        WhenShown([&](QDialog& box) {
            // No keys are sent until focus is inside the box; otherwise they could go to the main
            // window.
            ASSERT_NE(KeyboardIn(box), nullptr);
            for (const auto& [key, modifiers] : c.keys) {
                // Once a key has closed the box, the remaining keys are not sent to its hidden
                // window.
                if (!box.isVisible()) {
                    break;
                }
                QTest::keyClick(box.windowHandle(), key, modifiers);
            }
        });
        const int chosen =
            services.Ask("请选择"_gbk, {"自动编号后开始"_gbk, "按原样开始"_gbk, "取消"_gbk},
                         c.defaultButton, "请核对名单"_gbk);
        EXPECT_FALSE(std::exchange(leftOpen, false));
        EXPECT_EQ(chosen, c.chosen);
    }
}

// Keys arriving with the auto-repeat flag, as from a remote held down since before the box opened,
// must answer nothing. Esc then answers 2.
TEST_F(StageBoxTest, ARemoteKeyHeldDownFromTheStageAnswersNothing) {
    bool stillOpen = false;
    WhenShown([&](QDialog& box) {
        QWidget* focus = KeyboardIn(box);
        ASSERT_NE(focus, nullptr);
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_PageDown, Qt::Key_Right}) {
            // The last argument marks the event as an auto-repeat.
            QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            // Sent straight to the focus widget, with the repeat flag left intact.
            QApplication::sendEvent(focus, &repeated);
        }
        // Read before Esc, since Esc closes the box.
        stillOpen = box.isVisible();
        QTest::keyClick(box.windowHandle(), Qt::Key_Escape);
    });
    EXPECT_EQ(services.Ask("请选择"_gbk, {"甲"_gbk, "乙"_gbk, "取消"_gbk}, 0, "请核对名单"_gbk), 2);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(leftOpen);
}

}  // namespace
}  // namespace lottery::qt::testing
