// The program's two windows, built from their designs.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "TestWindow.h"
#include "mainwindow/MainWindowDesign.h"
#include "qt/Fonts.h"
#include "qt/FrameWidget.h"
#include "qt/LabelWidget.h"
#include "settings/ConfigWindowDesign.h"

namespace lottery::qt::testing {
namespace {

class DesignsTest : public ::testing::Test {
  protected:
    DesignsTest() : view(model) {
        model.AddWindow(MainWindowDesign());
        model.AddWindow(ConfigWindowDesign());
        view.Build();
        view.ShowWindows();
    }
    QWidget* Main(const char* name) { return view.Widget({kMainWindow, name}); }
    QWidget* Config(const char* name) { return view.Widget({kConfigWindow, name}); }

    Model model;
    View view;
};

TEST_F(DesignsTest, TheMainWindowIsAFramelessBlackTopLevelAndTheSettingsWindowHidden) {
    QWidget* main = view.WindowWidget(kMainWindow);
    EXPECT_TRUE(main->isWindow());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(main->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("翠鸮抽奖系统"));

    QWidget* config = view.WindowWidget(kConfigWindow);
    EXPECT_TRUE(config->isWindow());
    EXPECT_FALSE(config->isVisible());
    EXPECT_EQ(config->windowTitle(), QStringLiteral("配置"));
    EXPECT_EQ(config->minimumSize(), QSize(710, 587));
    EXPECT_EQ(config->maximumSize(), QSize(710, 587));
    EXPECT_FALSE(config->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(config->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(config->parentWidget(), main);  // owned by the main window
}

TEST_F(DesignsTest, TheBoardAndTheTitlesHaveTheirLookAndFonts) {
    EXPECT_EQ(dynamic_cast<FrameWidget*>(Main("外形框1"))->look(), FrameWidget::Look::Panel);
    EXPECT_EQ(dynamic_cast<FrameWidget*>(Main("外形框31"))->look(), FrameWidget::Look::Bar);
    EXPECT_EQ(dynamic_cast<FrameWidget*>(Main("框_三等奖7"))->look(),
              FrameWidget::Look::StageBorder);
    struct Case {
        const char* label;
        const char* family;
        int pixels;
    };
    for (const Case& c :
         {Case{"透明标签1", kSerifFamily, 29}, Case{"透明标签6", kSerifFamily, 69},
          Case{"透明标签7", kSerifFamily, 37}, Case{"透明标签8", kSansFamily, 64}}) {
        const QFontInfo info(Main(c.label)->font());
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.label;
        EXPECT_EQ(info.pixelSize(), c.pixels) << c.label;
        EXPECT_TRUE(info.bold()) << c.label;
    }
    // The first prize slots sit on the board, inside the tab control, as designed.
    EXPECT_EQ(Main("框_一等奖1")->mapTo(Main("外形框1"), QPoint(0, 0)), QPoint(6 + 6, 204 + 4));
}

TEST_F(DesignsTest, TheWinnersTitleBoxRefusesTheSeventeenthByteAndAnEmoji) {
    model.SetVisible({kConfigWindow, kConfigWindow}, true);
    auto* title = dynamic_cast<QLineEdit*>(Config("获奖标题"));
    ASSERT_NE(title, nullptr);
    model.SetCaption({kConfigWindow, "获奖标题"}, "");
    title->setFocus();
    QTest::keyClicks(title, "2025");
    for (const QString& c :
         {QStringLiteral("年"), QStringLiteral("获"), QStringLiteral("奖"), QStringLiteral("名"),
          QStringLiteral("单"), QStringLiteral("😀"), QStringLiteral("表"), QStringLiteral("彰")}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QApplication::sendEvent(title, &key);
    }
    QTest::keyClicks(title, "!");
    // 4 + 2 * 6 = 16 bytes: the seventeenth is refused, the emoji before it too.
    EXPECT_EQ(model.Caption({kConfigWindow, "获奖标题"}), "2025年获奖名单表"_gbk);
}

}  // namespace
}  // namespace lottery::qt::testing
