// The stage's fit to a screen, and the growth of the operator's windows with their screen.
#include <gtest/gtest.h>

#include "qt/Scaling.h"

namespace lottery::qt {
namespace {

TEST(Scaling, TheStageFitsEachScreenWholeAndCentred) {
    struct Case {
        QSize screen;
        qreal factor;
        QPoint offset;
        QRect board;  // the board at 110, 215, 336 x 544 on a 1280 x 800 stage
    };
    const Case cases[] = {
        {{1024, 768}, 0.8, {0, 64}, {88, 236, 269, 435}},
        {{1280, 800}, 1.0, {0, 0}, {110, 215, 336, 544}},
        {{1920, 1080}, 1.35, {96, 0}, {245, 290, 453, 735}},
        {{2560, 1440}, 1.8, {128, 0}, {326, 387, 605, 979}},
        {{3840, 2160}, 2.7, {192, 0}, {489, 581, 907, 1468}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        const Scaling s = Scaling::Fit({1280, 800}, c.screen);
        EXPECT_DOUBLE_EQ(s.Factor(), c.factor);
        EXPECT_EQ(s.Offset(), c.offset);
        EXPECT_EQ(s.Map({110, 215, 336, 544}), c.board);
        // The stage's far corner lands on the screen, not beyond it.
        const QRect stage = s.Map({0, 0, 1280, 800});
        EXPECT_TRUE(QRect(QPoint(0, 0), c.screen).contains(stage));
        EXPECT_EQ(stage.left() + stage.right(), c.screen.width() - 1) << "centred";
        EXPECT_EQ(s.ToDesign(s.FromDesign({590, 390})), QPoint(590, 390));
    }
    // Neighbours that touch in the design touch when scaled.
    const Scaling s = Scaling::Fit({1280, 800}, {1920, 1080});
    EXPECT_EQ(s.Scale({6, 4, 56, 32}).right() + 1, s.Scale({62, 4, 56, 32}).left());
    // The space around the stage is off it: left of it the stage's x is negative.
    EXPECT_LT(s.ToDesign({0, 0}).x(), 0);
}

TEST(Scaling, NothingToFitGivesFactorOne) {
    EXPECT_DOUBLE_EQ(Scaling::Fit({}, {1920, 1080}).Factor(), 1.0);
    EXPECT_DOUBLE_EQ(Scaling::Fit({1280, 800}, {}).Factor(), 1.0);
}

TEST(Scaling, OperatorsWindowsGrowWithTheScreenAndStayWhole) {
    const QSize config(710, 587);
    struct Case {
        QSize screen;
        qreal factor;
    };
    const Case cases[] = {
        {{1024, 768}, 1.0},  {{1280, 800}, 1.0},  {{1920, 1080}, 1.35},
        {{2560, 1440}, 1.8}, {{3840, 2160}, 2.7}, {{800, 600}, 0.92 * 600 / 587},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        const qreal f = Scaling::ForScreen(c.screen, config);
        EXPECT_DOUBLE_EQ(f, c.factor);
        EXPECT_LE(config.width() * f, c.screen.width());
        EXPECT_LE(config.height() * f, c.screen.height());
    }
}

TEST(Scaling, FontsKeepTheirFaceAndGrow) {
    QFont f(QStringLiteral("Noto Serif CJK SC"));
    f.setPixelSize(29);
    f.setBold(true);
    const QFont scaled = Scaling(2.7, {}).Font(f);
    EXPECT_EQ(scaled.pixelSize(), 78);
    EXPECT_TRUE(scaled.bold());
    EXPECT_EQ(scaled.family(), f.family());
}

}  // namespace
}  // namespace lottery::qt
