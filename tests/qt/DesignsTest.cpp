// The program's windows, built from their designs.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "TestWindow.h"
#include "designs/ConfigWindowDesign.h"
#include "designs/Controls.h"
#include "designs/MainWindowDesign.h"
#include "designs/ProgrammeWindowDesign.h"
#include "qt/Fonts.h"
#include "qt/FrameWidget.h"
#include "qt/LabelWidget.h"
#include "qt/Screen.h"

namespace lottery::qt::testing {
namespace {

// Builds a Model with the three window designs, then the View on it, and shows the windows. Each
// test therefore starts with every designed control already backed by a widget.
class DesignsTest : public ::testing::Test {
  protected:
    // The designs must be added before Build, since Build makes widgets from what the model holds
    // at that moment.
    DesignsTest() : view(model) {
        model.AddWindow(MainWindowDesign());
        model.AddWindow(ConfigWindowDesign());
        model.AddWindow(ProgrammeWindowDesign());
        view.Build();
        view.ShowWindows();
    }
    // Looks up the widget that the view made for a control of the model.
    QWidget* Widget(const ControlRef& ref) { return view.Widget(ref); }

    // Declared before view: members are built in declaration order, so model exists when
    // view(model) runs.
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
    // Equal minimum and maximum sizes fix the window at 710 by 587, so it cannot be resized.
    EXPECT_EQ(config->minimumSize(), QSize(710, 587));
    EXPECT_EQ(config->maximumSize(), QSize(710, 587));
    EXPECT_FALSE(config->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(config->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(config->parentWidget(), main);  // owned by the main window

    // The prize programme's window: like the configuration window, in its letters too.
    QWidget* programme = view.WindowWidget(kProgrammeWindow);
    EXPECT_FALSE(programme->isVisible());
    EXPECT_EQ(programme->windowTitle(), QStringLiteral("奖项设置"));
    EXPECT_EQ(programme->size(), QSize(500, 344));
    EXPECT_EQ(programme->parentWidget(), main);
    // The programme window is compared with the configuration window, not with fixed values, so
    // both must keep the same flags and fonts.
    EXPECT_EQ(programme->windowFlags(), config->windowFlags());
    EXPECT_EQ(programme->font(), config->font());
    EXPECT_EQ(Widget(ProgrammeList())->font(), Widget(CompanyBox())->font());
    EXPECT_EQ(Widget(ProgrammeSaveButton())->font(), Widget(ConfirmButton())->font());
}

TEST_F(DesignsTest, TheBoardAndTheTitlesHaveTheirLookAndFonts) {
    // The cast assumes the view makes these controls as FrameWidget; look() tells the drawing
    // style chosen from the design.
    EXPECT_EQ(dynamic_cast<FrameWidget*>(Widget(BoardFrame()))->look(), FrameWidget::Look::Panel);
    EXPECT_EQ(dynamic_cast<FrameWidget*>(Widget(TopBar()))->look(), FrameWidget::Look::Bar);
    // The border drawn around one slot of the winners board, here the seventh of the third prize.
    EXPECT_EQ(dynamic_cast<FrameWidget*>(Widget(SlotFrame(BoardSlot(Prize::Third, 7))))->look(),
              FrameWidget::Look::StageBorder);
}

// The stage as start-up sets it, at the screen's own size and at a smaller size that the
// view scales up: places, sizes and letters grow by the stage's factor.
TEST_F(DesignsTest, TheStageScalesPlacesAndLetters) {
    // Expectations come from the primary screen's size, so the test holds for whatever size the
    // platform reports.
    const QSize screen = PrimaryScreenSize();
    struct Case {
        const char* what;
        QSize stage;
        qreal factor;
        QPoint offset;
    };
    // The factor is the smaller of the two ratios. In the third case width gives 2 and height
    // gives 3, so 2 is used. The stage then fills the width and leaves a band above and below:
    // with a 1080 high screen the stage is 360 high, scaled to 720, which gives an offset of (1080
    // - 720) / 2 = 180.
    const Case cases[] = {
        {"the screen's size", screen, 1.0, QPoint(0, 0)},
        {"half the screen", screen / 2, 2.0, QPoint(0, 0)},
        {"half the width, a third of the height", QSize(screen.width() / 2, screen.height() / 3),
         2.0, QPoint(0, (screen.height() - screen.height() / 3 * 2) / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moves are given in stage coordinates. Changing the stage picture's size is what changes
        // the factor the view applies.
        model.Move(MainWindowRef(), 0, 0, c.stage.width(), c.stage.height());
        model.Move(StagePicture(), 0, 0, c.stage.width(), c.stage.height());
        model.Move(TopBar(), 0, 0, c.stage.width());
        model.Move(DrumLabel(3), 100, 50);
        // Rounds to whole pixels: at factor 2, 32 becomes 64.
        auto scaled = [&c](int v) { return qRound(v * c.factor); };

        // The window itself always covers the screen; only what is inside it is scaled and offset.
        EXPECT_EQ(view.WindowWidget(kMainWindow)->size(), screen);
        EXPECT_EQ(Widget(StagePicture())->geometry(), QRect(QPoint(0, 0), screen))
            << "the whole screen";
        // The bar spans the whole screen width, but its 32-unit height grows with the factor.
        EXPECT_EQ(Widget(TopBar())->geometry(), QRect(0, 0, screen.width(), scaled(32)));
        EXPECT_EQ(Widget(ResetButton())->geometry(),
                  QRect(scaled(96), scaled(4), scaled(84), scaled(32)));
        EXPECT_EQ(
            Widget(DrumLabel(3))->geometry(),
            QRect(c.offset + QPoint(scaled(100), scaled(50)), QSize(scaled(200), scaled(50))));
        // mapTo measures from the board's corner, so the stage offset drops out. The slot sits at
        // 6 + 6, 204 + 4 stage units from that corner.
        EXPECT_EQ(Widget(SlotFrame(BoardSlot(Prize::First, 1)))
                      ->mapTo(Widget(BoardFrame()), QPoint(0, 0)),
                  QPoint(scaled(6 + 6), scaled(204 + 4)));
        struct Letters {
            ControlRef label;
            const char* family;
            int pixels;
        };
        // Letter sizes are stage pixels, scaled like places. The first drum label at factor 2 is
        // expected at 98 pixels, and every label is bold.
        for (const Letters& l :
             {Letters{DrumLabel(1), kSerifFamily, 49}, Letters{CompanyTitle(), kSerifFamily, 69},
              Letters{WinnersTitle(), kSerifFamily, 37}, Letters{YearTitle(), kSansFamily, 64},
              Letters{BoardSlot(Prize::Third, 7), kSerifFamily, 18}}) {
            const QFontInfo info(Widget(l.label)->font());
            EXPECT_EQ(info.family(), QString::fromLatin1(l.family)) << l.label.control;
            EXPECT_EQ(info.pixelSize(), scaled(l.pixels)) << l.label.control;
            EXPECT_TRUE(info.bold()) << l.label.control;
        }
        // Through the stage: a pointer on the screen is a place on the stage, and back.
        const QPoint global = view.FromStage(QPoint(100, 50));
        // FromStage scales and then adds the offset; ToStage must undo both and give back the
        // stage point exactly.
        EXPECT_EQ(global, c.offset + QPoint(scaled(100), scaled(50)));
        EXPECT_EQ(view.ToStage(global), QPoint(100, 50));
    }
}

TEST_F(DesignsTest, TheWinnersTitleBoxRefusesTheSeventeenthByteAndAnEmoji) {
    // The settings window is shown so that its title box can take focus and receive typed keys.
    model.SetVisible({kConfigWindow, kConfigWindow}, true);
    auto* title = dynamic_cast<QLineEdit*>(Widget(TitleBox()));
    ASSERT_NE(title, nullptr);
    // Emptied first, so the byte count starts at zero.
    model.SetCaption(TitleBox(), "");
    title->setFocus();
    QTest::keyClicks(title, "2025");
    for (const QString& c :
         {QStringLiteral("年"), QStringLiteral("获"), QStringLiteral("奖"), QStringLiteral("名"),
          QStringLiteral("单"), QStringLiteral("😀"), QStringLiteral("表"), QStringLiteral("彰")}) {
        // Each character goes in as a single key press carrying its text. The emoji therefore
        // arrives whole, not as two halves of a surrogate pair.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QApplication::sendEvent(title, &key);
    }
    // After "2025" and six two-byte characters the box holds 16 bytes, so this would be the
    // seventeenth.
    QTest::keyClicks(title, "!");
    // 4 + 2 * 6 = 16 bytes: the seventeenth is refused, the emoji before it too.
    EXPECT_EQ(model.Caption(TitleBox()), "2025年获奖名单表"_gbk);
}

}  // namespace
}  // namespace lottery::qt::testing
