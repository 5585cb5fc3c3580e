// The real services: pauses, modal boxes, the popup menu, screenshots.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

#include "TestWindow.h"
#include "platform/Gbk.h"
#include "qt/RealServices.h"

#ifdef LUCKYDRAW_QUEUED_INPUT
#include <qpa/qwindowsysteminterface.h>
#endif

namespace lottery::qt::testing {
namespace {

// The fixture's services object is built from the model and view it uses, the sound player and a
// GBK-encoded run folder; members are initialised in declaration order, so sound and runDirectory
// must stay declared above services.
class ServicesTest : public ::testing::Test, public ViewFixture {
  protected:
    // Runs `act` on the first modal box or popup that opens.
    static void WhenOpen(std::function<bool()> act) {
        // A modal box or popup blocks the caller in its own loop, so the action is scheduled
        // before that call. The timer has no parent and polls every 5 ms until act returns true,
        // then deletes itself through deleteLater.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (act()) {
                poll->deleteLater();
            }
        });
        poll->start(5);
    }

    SoundPlayer sound;
    const std::string runDirectory = Utf8ToGbk("/tmp/抽奖运行目录");
    RealServices services{model, view, sound, runDirectory};
};

// The single shot fires inside the outer 20 ms Delay and starts a nested 60 ms Delay. The outer
// call cannot return until the nested one does, so "outer ends" comes last even though its own 20
// ms passed first.
TEST_F(ServicesTest, DelayDispatchesEventsAndANestedLongerDelayHoldsIt) {
    std::vector<std::string> order;
    QTimer::singleShot(1, [&] {
        order.push_back("inner starts");
        services.Delay(60);
        order.push_back("inner ends");
    });
    services.Delay(20);
    order.push_back("outer ends");
    EXPECT_EQ(order, (std::vector<std::string>{"inner starts", "inner ends", "outer ends"}));
}

// A widget that counts its paints and keeps the keys and clicks it gets.
class Recorder : public QWidget {
  public:
    int paints = 0;
    std::vector<std::string> input;

  protected:
    // Only counts the paint, so the test can see whether painting went on during a pause.
    void paintEvent(QPaintEvent*) override { ++paints; }
    void keyPressEvent(QKeyEvent* event) override {
        input.push_back("key " + event->text().toStdString());
    }
    void mousePressEvent(QMouseEvent*) override { input.push_back("click"); }
};

TEST_F(ServicesTest, SleepPaintsButHoldsKeysAndClicksUntilAfterIt) {
#ifndef LUCKYDRAW_QUEUED_INPUT
    GTEST_SKIP() << "needs Qt's private headers (qt6-base-private-dev) to queue input";
#else
    Recorder w;
    w.resize(120, 80);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    services.Delay(10);
    // Counting starts after the first Delay has handled the show-time paints, and update() queues
    // one paint that the Sleep must handle.
    w.paints = 0;
    w.update();
    // Queued as the display queues them, before the pause begins.
    using Display = QWindowSystemInterface;
    // Asynchronous delivery puts the key and click in the window system's queue without delivering
    // them, which is why input is still empty on the next check.
    Display::handleKeyEvent<Display::AsynchronousDelivery>(
        w.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Display::handleMouseEvent<Display::AsynchronousDelivery>(
        w.windowHandle(), QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
        Qt::LeftButton, QEvent::MouseButtonPress);
    ASSERT_TRUE(w.input.empty());
    // Sleep handles the queued paint but keeps the queued key and click; only the following Delay
    // delivers them, in the order they were queued.
    services.Sleep(30);
    EXPECT_GT(w.paints, 0) << "the picture is painted meanwhile";
    EXPECT_TRUE(w.input.empty()) << w.input.front();
    services.Delay(10);
    EXPECT_EQ(w.input, (std::vector<std::string>{"key a", "click"}));
#endif
}

TEST_F(ServicesTest, MessageBoxIsModalWithChineseOkAndDefaultTitle) {
    struct Seen {
        QString title, text, button;
        QMessageBox::Icon icon;
    };
    std::vector<Seen> seen;
    int ticks = 0;
    // With a period of 1, the clock ticks through the model's timer, and answer waits for two
    // ticks, which proves timers keep running under the box.
    model.On(Ref("时钟"), Event::Tick, [&] { ++ticks; });
    model.SetPeriod(Ref("时钟"), 1);
    auto answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || ticks < 2) {
            return false;  // timers keep running while the box is open
        }
        seen.push_back(
            {box->windowTitle(), box->text(), box->button(QMessageBox::Ok)->text(), box->icon()});
        box->button(QMessageBox::Ok)->click();
        return true;
    };
    WhenOpen(answer);
    // An empty title gives the default title 信息：, and the CRLF in the text becomes a single
    // newline.
    services.MessageBox("第一行\r\n第二行"_gbk, kIconInformation, "");
    // Reset so the second box must also see two ticks of its own before it is answered.
    ticks = 0;
    WhenOpen(answer);
    services.MessageBox("写出数据失败"_gbk, kIconError, "请核对信息"_gbk);
    model.SetPeriod(Ref("时钟"), 0);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QStringLiteral("信息："));
    EXPECT_EQ(seen[0].text, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(seen[0].button, QStringLiteral("确定"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[1].title, QStringLiteral("请核对信息"));
    EXPECT_EQ(seen[1].icon, QMessageBox::Critical);
}

TEST_F(ServicesTest, PopupMenuRaisesSelectedOnTheChosenItem) {
    std::vector<Control> d;
    d.push_back(MakeControl("主窗口", Kind::Window, "", 0, 0, 300, 200));
    Control menu = MakeControl("设置", Kind::Menu, "", 0, 0, 0, 0, "设置");
    menu.visible = false;
    d.push_back(menu);
    for (const char* item : {"基本设置", "保存中奖", "退出软件"}) {
        d.push_back(MakeControl(item, Kind::MenuItem, "设置", 0, 0, 0, 0, item));
    }
    // Index 3 is 保存中奖: the window is 0, the menu is 1 and 基本设置 is 2.
    d[3].visible = false;  // 保存中奖 is not offered
    model.AddWindow(d);
    std::vector<std::string> chosen;
    for (const char* item : {"基本设置", "保存中奖", "退出软件"}) {
        model.On({"主窗口", item}, Event::Selected, [&chosen, item] { chosen.push_back(item); });
    }
    QStringList offered;
    WhenOpen([&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) {
            return false;
        }
        for (QAction* a : popup->actions()) {
            offered << a->text();
        }
        // The hidden item is not among the popup's actions, so the keys walk only 基本设置 and 退出软件;
        // the expectations below require the Return to choose 退出软件.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        return true;
    });
    services.PopupMenu({"主窗口", "设置"}, {40, 40});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("基本设置"), QStringLiteral("退出软件")}));
    EXPECT_EQ(chosen, std::vector<std::string>{"退出软件"});
}

TEST_F(ServicesTest, ScreenshotIsA24BitBmpOfTheWholeWindow) {
    model.Move(Ref(kWindow), 0, 0, 321, 123);
    const std::string bmp = services.Screenshot(kWindow);
    // 54 bytes is the BMP file header (14) plus the info header (40). The lambdas read
    // little-endian fields from it: the file size at 2, the width at 18, the height at 22 and the
    // bits per pixel at 28.
    ASSERT_GT(bmp.size(), 54u);
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8;
    };
    auto i32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(i32(2), static_cast<int>(bmp.size()));
    EXPECT_EQ(i32(18), 321);
    EXPECT_EQ(i32(22), 123);
    EXPECT_EQ(u16(28), 24);
    // A window name the model does not know gives an empty string.
    EXPECT_EQ(services.Screenshot("没有的窗口"), "");
}

// A control the model hides just before the shot (the top bar, when the winners are saved)
// is not in it, without waiting for the event loop, and is back when shown again.
TEST_F(ServicesTest, AControlHiddenForTheScreenshotIsNotInIt) {
    // The size is unchanged because the window's dimensions are unchanged, but the bytes differ.
    // After the control is shown again, a third shot matches the first byte for byte.
    const std::string with = services.Screenshot(kWindow);
    model.SetVisible(Ref("框"), false);
    const std::string without = services.Screenshot(kWindow);
    model.SetVisible(Ref("框"), true);
    ASSERT_GT(with.size(), 54u);
    EXPECT_EQ(without.size(), with.size());
    EXPECT_NE(without, with);
    EXPECT_EQ(services.Screenshot(kWindow), with);
}

TEST_F(ServicesTest, RunDirectoryIsTheFolderChosenAtStart) {
    EXPECT_EQ(services.RunDirectory(), runDirectory);
}

}  // namespace
}  // namespace lottery::qt::testing
