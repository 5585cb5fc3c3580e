// Stage titles and drums are drawn from glyphs kept once drawn; they must look as the whole
// text stroked as one path would.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qt/Fonts.h"
#include "qt/LabelWidget.h"
#include "qt/Look.h"

namespace lottery::qt::testing {
namespace {

// The plain way, slow but plainly right: the text as one path, shrunk to fit, its glyphs
// centred, shadow, outline and gradient fill.
QImage Reference(const QFont& font, QSize size, const QString& text, qreal dpr) {
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont f = font;
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, QFontMetricsF(f).horizontalAdvance(line));
    }
    if (widest > size.width() - 4) {
        const qreal scale = std::max<qreal>(0.5, (size.width() - 4) / widest);
        f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * scale)));
    }
    const QFontMetricsF metrics(f);
    QPainterPath path;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        path.addText((size.width() - metrics.horizontalAdvance(lines[i])) / 2,
                     static_cast<qreal>(i) * metrics.lineSpacing(), f, lines[i]);
    }
    path.translate(0,
                   (size.height() - path.boundingRect().height()) / 2 - path.boundingRect().top());
    const QRectF glyphs = path.boundingRect();
    const qreal px = f.pixelSize();
    painter.fillPath(path.translated(0, std::max<qreal>(1.5, px / 20)), look::kShadow);
    painter.strokePath(path, QPen(look::kRedDark, std::max<qreal>(2.0, px / 12), Qt::SolidLine,
                                  Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient fill(glyphs.topLeft(), glyphs.bottomLeft());
    fill.setColorAt(0.0, look::kGoldLight);
    fill.setColorAt(0.45, look::kGold);
    fill.setColorAt(1.0, look::kGoldDeep);
    painter.fillPath(path, fill);
    return image;
}

// The label as painted on a device of the given pixel ratio (a screen scaled by 150 % has
// 1.5), in device pixels.
QImage Painted(LabelWidget& label, qreal dpr = 1) {
    QImage image(label.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The box of the pixels that carry ink; the mean difference of all channels over the pixels
// that carry ink in either picture.
QRect Inked(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 64) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    int inked = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAlpha(p) == 0 && qAlpha(q) == 0) {
                continue;
            }
            ++inked;
            sum += std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) +
                   std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return inked == 0 ? 0 : sum / inked;
}

TEST(TitleTest, GlyphsDrawnOnceLookLikeTheTextStrokedAsOnePath) {
    struct Case {
        const char* text;
        QSize size;
        int pixels;
        qreal dpr;
    };
    const Case cases[] = {
        {"陈吴张", {175, 40}, 39, 1},                    // a drum at 1920 x 1080
        {"12345", {175, 40}, 39, 1},                     // ticket numbers
        {"翠鸮软件工作室", {1128, 96}, 69, 1},           // the company title
        {"第一行\n第二行", {300, 120}, 40, 1},           // two lines
        {"一个很长很长的名字放不下", {175, 40}, 39, 1},  // shrunk to fit
        {"Wave AV 祝君中奖", {351, 81}, 78, 1},          // Latin pairs, a fallback font, a blank
        {"陈吴张", {175, 40}, 39, 2},                    // a screen scaled by 200 %
        {"翠鸮软件 2025", {400, 60}, 45, 1.5},           // and by 150 %
    };
    QWidget top;
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2").arg(QString::fromUtf8(c.text)).arg(c.dpr).toStdString());
        LabelWidget label(&top, LabelWidget::Look::StageTitle);
        QFont font(FamilyOf("宋体"));
        font.setPixelSize(c.pixels);
        font.setBold(true);
        label.setFont(font);
        label.setGeometry(QRect(QPoint(0, 0), c.size));
        label.SetText(QString::fromUtf8(c.text));

        const QImage painted = Painted(label, c.dpr);
        const QImage reference = Reference(font, c.size, label.Text(), c.dpr);
        ASSERT_EQ(painted.size(), reference.size());
        const QRect a = Inked(painted);
        const QRect b = Inked(reference);
        ASSERT_FALSE(b.isEmpty());
        // Glyphs sit on whole pixels of the stage: at most one from where the path puts them.
        const int near = static_cast<int>(std::ceil(c.dpr));
        EXPECT_LE(std::abs(a.left() - b.left()), near);
        EXPECT_LE(std::abs(a.right() - b.right()), near);
        EXPECT_LE(std::abs(a.top() - b.top()), near);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), near);
        // Colours close where there is ink (up to 90 of 1020 from whole-pixel placing; a
        // missing outline makes 160 and more).
        EXPECT_LT(MeanDifference(painted, reference), 120.0);
        // Drawn again from what is kept: the same pixels.
        label.update();
        EXPECT_EQ(Painted(label, c.dpr), painted);
    }
}

TEST(TitleTest, KeptGlyphsFollowTheSizeAndTheText) {
    QWidget top;
    LabelWidget label(&top, LabelWidget::Look::StageTitle);
    QFont font(FamilyOf("宋体"));
    font.setPixelSize(39);
    label.setFont(font);
    label.setGeometry(0, 0, 175, 40);
    label.SetText(QStringLiteral("陈吴张"));
    const QImage big = Painted(label);
    label.SetText(QStringLiteral("陈吴李"));
    EXPECT_NE(Painted(label), big);
    label.SetText(QStringLiteral("陈吴张"));
    EXPECT_EQ(Painted(label), big);
    // Bold at the same size: glyphs of their own.
    QFont bold = font;
    bold.setBold(true);
    label.setFont(bold);
    EXPECT_NE(Painted(label), big);
    label.setFont(font);
    EXPECT_EQ(Painted(label), big);
    // Narrower: the same text shrinks, from glyphs of their own size.
    label.setGeometry(0, 0, 80, 40);
    EXPECT_LT(Inked(Painted(label)).width(), Inked(big).width());
    label.setGeometry(0, 0, 175, 40);
    EXPECT_EQ(Painted(label), big);
}

// A board slot is 54 x 30 on the stage with letters of 14 pixels: four characters used to
// wrap and lose the top of one line and the bottom of the other.
TEST(TitleTest, LongNamesInABoardSlotShrinkToOneLineAndStayWhole) {
    const struct {
        const char* text;
        bool oneLine;
    } cases[] = {{"张三", true},     {"张三丰涛", true},     {"欧阳娜娜", true},
                 {" 待抽奖 ", true}, {"阿卜杜热合曼", true}, {"阿卜杜热合曼·买买提", false}};
    QWidget top;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LabelWidget label(&top, LabelWidget::Look::Stage);
        QFont font(FamilyOf("宋体"));
        font.setPixelSize(14);
        font.setBold(true);
        label.setFont(font);
        label.setGeometry(0, 0, 54, 30);
        label.SetText(QString::fromUtf8(c.text));
        const QRect ink = Inked(Painted(label));
        ASSERT_FALSE(ink.isEmpty());
        // Whole: no letter cut by an edge (centred, so the left one tells for both sides;
        // the shadow may reach the last column).
        EXPECT_GT(ink.top(), 0);
        EXPECT_LT(ink.bottom(), 29);
        EXPECT_GT(ink.left(), 0);
        // One line of 14 pixels and its shadow, or two smaller lines.
        EXPECT_EQ(ink.height() <= 17, c.oneLine);
    }
}

// A name of words too long for its slot goes on two lines at its words, as large as the slot
// allows: "Emily Chen" no longer wraps in letters shrunk to the floor.
TEST(TitleTest, ANameOfWordsTakesTwoLinesAtItsWords) {
    QWidget top;
    LabelWidget label(&top, LabelWidget::Look::Stage);
    QFont font(FamilyOf("宋体"));
    font.setPixelSize(14);
    font.setBold(true);
    label.setFont(font);
    label.setGeometry(0, 0, 54, 30);
    label.SetText(QStringLiteral("Emily Chen"));
    const QRect ink = Inked(Painted(label));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.bottom(), 29);
    EXPECT_GT(ink.left(), 0);
    // Two lines filling most of the slot's height, not two of the floor's 8 pixels.
    EXPECT_GE(ink.height(), 20);
}

// The board's slots as shipped, 58 x 30 with letters of 18 pixels: the designed " 待抽奖 "
// stays on one line, centred like its neighbours, its blanks not counted.
TEST(TitleTest, ASlotsBlanksNeitherWrapNorShiftIt) {
    QWidget top;
    QFont font(FamilyOf("宋体"));
    font.setPixelSize(18);
    font.setBold(true);
    QRect inks[2];
    int i = 0;
    for (const char* text : {"待抽奖", " 待抽奖 "}) {
        SCOPED_TRACE(text);
        LabelWidget label(&top, LabelWidget::Look::Stage);
        label.setFont(font);
        label.setGeometry(0, 0, 58, 30);
        label.SetText(QString::fromUtf8(text));
        inks[i] = Inked(Painted(label));
        ASSERT_FALSE(inks[i].isEmpty());
        EXPECT_LE(inks[i].height(), 22) << "one line";
        ++i;
    }
    EXPECT_EQ(inks[0], inks[1]);
}

// The rows of a picture that carry ink, as bands of rows with none between them.
std::vector<std::pair<int, int>> InkBands(const QImage& image) {
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) {
            ink = qAlpha(image.pixel(x, y)) > 64;
        }
        if (ink && !inBand) {
            bands.emplace_back(y, y);
        }
        if (ink) {
            bands.back().second = y;
        }
        inBand = ink;
    }
    return bands;
}

// A namesake's text, the name with what tells it apart, stays whole, and its name is as large
// as a name without anything beside it: on the programme's board and the grid what tells it
// apart goes on a smaller line under the name; on a drum one line high, smaller after it. A
// label that shows no person (a prize's heading) is drawn as it always was.
TEST(TitleTest, ANamesakesNameIsAsLargeAsItsNeighbours) {
    QWidget top;
    const struct {
        const char* what;
        LabelWidget::Look look;
        QSize size;
        int px;
        const char* name;
        const char* apart;
        int bands;      // of ink: the name, and under it what tells it apart
        bool nameKept;  // false where the name with half-size words after it needs the room
    } cases[] = {
        {"a cell of the board at 4K",
         LabelWidget::Look::Stage,
         {424, 80},
         53,
         "刘洋",
         "工号E10242",
         2,
         true},
        {"a cell of the board at 1080p",
         LabelWidget::Look::Stage,
         {270, 45},
         30,
         "李娜",
         "销售二部",
         2,
         true},
        {"a tall cell of the grid",
         LabelWidget::Look::StageTitle,
         {300, 100},
         60,
         "李娜",
         "销售二部",
         2,
         true},
        {"a cell of the grid",
         LabelWidget::Look::StageTitle,
         {420, 86},
         60,
         "李娜",
         "销售二部",
         1,
         true},
        {"a drum", LabelWidget::Look::StageTitle, {200, 50}, 49, "李娜", "销售二部", 1, true},
        {"a drum and a long name",
         LabelWidget::Look::StageTitle,
         {200, 50},
         49,
         "欧阳娜娜",
         "人力资源部",
         1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFont font(FamilyOf("宋体"));
        font.setPixelSize(c.px);
        font.setBold(true);
        const auto paint = [&](const QString& text) {
            LabelWidget label(&top, c.look);
            label.SetPersonName(true);
            label.setFont(font);
            label.setGeometry(QRect(QPoint(0, 0), c.size));
            label.SetText(text);
            return Painted(label);
        };
        const QString name = QString::fromUtf8(c.name);
        const QImage alone = paint(name);
        const QImage namesake =
            paint(name + QChar(0xFF08) + QString::fromUtf8(c.apart) + QChar(0xFF09));
        // Whole: no letter cut at an edge (a title's outline may touch the top and bottom, as
        // the name's alone does).
        const QRect ink = Inked(namesake);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GT(ink.left(), 0);
        EXPECT_LT(ink.right(), c.size.width() - 1);
        EXPECT_GE(ink.top(), std::min(Inked(alone).top(), 1));
        EXPECT_LE(ink.bottom(), std::max(Inked(alone).bottom(), c.size.height() - 2));
        const auto bands = InkBands(namesake);
        ASSERT_EQ(bands.size(), static_cast<std::size_t>(c.bands));
        const int nameHeight = Inked(alone).height();
        const int shownHeight = bands.front().second - bands.front().first + 1;
        if (c.nameKept) {
            EXPECT_GE(shownHeight, nameHeight - 2) << "the name was drawn smaller";
        } else {
            EXPECT_GE(shownHeight, nameHeight * 3 / 4);
        }
        if (c.bands == 2) {
            const int apartHeight = bands.back().second - bands.back().first + 1;
            EXPECT_LT(apartHeight, nameHeight * 3 / 5);
            EXPECT_GT(apartHeight, nameHeight / 4) << "too small to read";
        }
    }
    // A heading is no person: its parentheses stay on its line.
    LabelWidget heading(&top, LabelWidget::Look::Stage);
    QFont font(FamilyOf("黑体"));
    font.setPixelSize(24);
    heading.setFont(font);
    heading.setGeometry(0, 0, 400, 36);
    heading.SetText(QStringLiteral("幸运奖（共60名）"));
    EXPECT_EQ(InkBands(Painted(heading)).size(), 1u);
}

}  // namespace
}  // namespace lottery::qt::testing
