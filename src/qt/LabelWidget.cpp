#include "qt/LabelWidget.h"

#include <QCache>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "qt/Look.h"
#include "qt/Scaling.h"

namespace lottery::qt {

namespace {

// One glyph of a title, drawn once per font and outline width: the coverage of its shape and
// of its outline (alpha only), and where they sit from the glyph's origin on the baseline.
// Stroking the outline of every glyph each frame is what made the rolling slow.
struct TitleGlyph {
    QImage shape;
    QImage outline;
    QPoint offset;
    QRectF bounds;  // the shape's own box, from the origin
};

// A glyph on the label: its masks, where the text layout puts its origin, and that origin
// moved to centre the text and put on a whole pixel.
struct PlacedGlyph {
    TitleGlyph glyph;
    QPointF laidOut;
    QPoint origin;
};

TitleGlyph DrawGlyph(const QRawFont& font, quint32 index, qreal outline, qreal dpr) {
    const QPainterPath path = font.pathForGlyph(index);
    TitleGlyph g;
    g.bounds = path.boundingRect();
    if (path.isEmpty()) {
        return g;
    }
    const QRect area = g.bounds.adjusted(-outline, -outline, outline, outline).toAlignedRect();
    g.offset = area.topLeft();
    auto mask = [&](const auto& draw) {
        QImage image(area.size() * dpr, QImage::Format_Alpha8);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        draw(p);
        return image;
    };
    g.shape = mask([&](QPainter& p) { p.fillPath(path, Qt::white); });
    g.outline = mask([&](QPainter& p) {
        p.strokePath(path, QPen(Qt::white, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    });
    return g;
}

// Glyphs of every font the titles met, least recently used dropped past 32 MB: a list of
// thousands of names draws each character once.
TitleGlyph CachedGlyph(const QFont& asked, const QRawFont& font, quint32 index, qreal outline,
                       qreal dpr) {
    static QCache<QString, TitleGlyph> cache(32 * 1024);
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(asked.key(), font.familyName(), font.styleName())
                            .arg(font.pixelSize())
                            .arg(outline)
                            .arg(dpr)
                            .arg(index);
    if (const TitleGlyph* known = cache.object(key)) {
        return *known;
    }
    auto drawn = std::make_unique<TitleGlyph>(DrawGlyph(font, index, outline, dpr));
    const TitleGlyph copy = *drawn;
    const qsizetype kb = (copy.shape.sizeInBytes() + copy.outline.sizeInBytes()) / 1024 + 1;
    cache.insert(key, drawn.release(), kb);
    return copy;
}

// Paints one mask of every glyph in a single colour or gradient, overlaps drawn once, so a
// translucent shadow stays even where two glyphs meet.
void PaintLayer(QPainter& painter, const std::vector<PlacedGlyph>& glyphs, QRect area,
                QImage TitleGlyph::*mask, QPoint shift, const QBrush& brush, qreal dpr) {
    QImage layer(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.translate(-area.topLeft());
    for (const PlacedGlyph& g : glyphs) {
        if (!(g.glyph.*mask).isNull()) {
            p.drawImage(g.origin + g.glyph.offset + shift, g.glyph.*mask);
        }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(area, brush);
    p.end();
    painter.drawImage(area.topLeft(), layer);
}

// The letters' height in pixels, and the width of a title's outline by it.
qreal LetterPixels(const QFont& f) {
    return f.pixelSize() > 0 ? f.pixelSize() : QFontMetricsF(f).height();
}

qreal OutlineWidth(const QFont& f) {
    return std::max<qreal>(2.0, LetterPixels(f) / 12);
}

// Lays the layout's text out as one line that never wraps; the line is invalid when there
// is nothing to lay out.
QTextLine LayOutOneLine(QTextLayout& layout) {
    QTextOption noWrap;
    noWrap.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(noWrap);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

// A transparent picture of the size of area (in the label's units) at the screen's pixel
// ratio, to paint into.
QImage Canvas(QRect area, qreal dpr) {
    QImage image(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// The font made smaller, never below floor times its size, so that the widest line fits
// in room.
QFont Fitted(QFont f, const QStringList& lines, qreal room, qreal floor) {
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, QFontMetricsF(f).horizontalAdvance(line));
    }
    if (widest > room && widest > 0 && f.pixelSize() > 0) {
        const qreal scale = std::max(floor, room / widest);
        f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * scale)));
    }
    return f;
}

// The letters made smaller until two lines of them stand whole in `height`.
QFont TwoLinesHigh(QFont f, int height) {
    while (f.pixelSize() > 6 && QFontMetricsF(f).lineSpacing() * 2 > height) {
        f.setPixelSize(f.pixelSize() - 1);
    }
    return f;
}

// A namesake's text as its name and what tells it apart ("李娜（销售部）"); none for others.
std::optional<std::pair<QString, QString>> NamesakeParts(const QString& text) {
    const qsizetype open = text.indexOf(QChar(0xFF08));  // （
    if (open <= 0 || !text.endsWith(QChar(0xFF09)) || text.contains(QLatin1Char('\n'))) {
        return std::nullopt;
    }
    return std::make_pair(text.left(open).trimmed(), text.mid(open + 1, text.size() - open - 2));
}

// A namesake laid out in `room`: the name at the label's letters (shrunk only as any name
// would be), what tells it apart in letters a third as high, on a line of its own under
// the name when the room is high enough, else after the name on its line. Positions come from
// the letters' em box, which is what a CJK glyph fills.
std::vector<TextRun> LayOutNamesake(const QFont& base, const QString& name, const QString& apart,
                                    QSizeF room) {
    QFont nameFont = Fitted(base, {name}, room.width(), 0.6);
    const qreal n = LetterPixels(nameFont);
    QFont apartFont = nameFont;
    apartFont.setPixelSize(std::max(1, static_cast<int>(std::lround(n * 0.3))));
    apartFont = Fitted(apartFont, {apart}, room.width(), 0.7);
    const qreal a = LetterPixels(apartFont);
    const auto advance = [](const QFont& f, const QString& text) {
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    // The name's em box, a gap past its lowest strokes and its shadow, the smaller line's.
    const qreal stacked = 1.14 * n + 1.1 * a;
    if (stacked <= room.height()) {
        const qreal top = (room.height() - stacked) / 2;
        const qreal nameBaseline = top + 0.88 * n;
        return {
            {name, nameFont, {(room.width() - advance(nameFont, name)) / 2, nameBaseline}},
            {apart,
             apartFont,
             {(room.width() - advance(apartFont, apart)) / 2, nameBaseline + 0.24 * n + 0.88 * a}}};
    }
    // One line: what tells them apart gives way first, down to half its size, then both.
    const auto gapOf = [](const QFont& f) { return 0.3 * LetterPixels(f); };
    const qreal nameWidth = advance(nameFont, name);
    const qreal apartWidth = advance(apartFont, apart);
    if (nameWidth + gapOf(apartFont) + apartWidth > room.width() && apartWidth > 0) {
        const qreal scale =
            std::max(0.5, (room.width() - nameWidth - gapOf(apartFont)) / apartWidth);
        apartFont.setPixelSize(std::max(1, static_cast<int>(apartFont.pixelSize() * scale)));
    }
    const auto total = [&] {
        return advance(nameFont, name) + gapOf(apartFont) + advance(apartFont, apart);
    };
    if (const qreal wide = total(); wide > room.width() && wide > 0) {
        const qreal scale = room.width() / wide;
        nameFont.setPixelSize(std::max(1, static_cast<int>(nameFont.pixelSize() * scale)));
        apartFont.setPixelSize(std::max(1, static_cast<int>(apartFont.pixelSize() * scale)));
    }
    const qreal baseline = room.height() / 2 + 0.38 * LetterPixels(nameFont);
    const qreal left = (room.width() - total()) / 2;
    return {{name, nameFont, {left, baseline}},
            {apart, apartFont, {left + advance(nameFont, name) + gapOf(apartFont), baseline}}};
}

}  // namespace

LabelWidget::LabelWidget(QWidget* parent, Look look) : QWidget(parent), look_(look) {}

void LabelWidget::SetText(const QString& text) {
    if (text_ != text) {
        text_ = text;
        update();
    }
}

void LabelWidget::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) {
        return;
    }
    QPainter painter(this);
    if (look_ == Look::Plain) {
        PaintPlain(painter);
        return;
    }
    const qreal dpr = painter.device()->devicePixelRatio();
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(width())
                            .arg(height())
                            .arg(dpr)
                            .arg(DecorationScale(this))
                            .arg(font().key(), text_);
    if (key != pictureKey_) {
        // Labels alike (the board's 36 "待抽奖", the five drums) share one picture.
        static QCache<QString, Picture> composed(8192);  // KB
        if (const Picture* same = composed.object(key)) {
            picture_ = *same;
        } else {
            picture_ = look_ == Look::Stage    ? ComposeStage(dpr)
                       : look_ == Look::Notice ? ComposeNotice(dpr)
                                               : ComposeTitle(dpr);
            composed.insert(key, new Picture(picture_),
                            static_cast<qsizetype>(picture_.image.sizeInBytes() / 1024 + 1));
        }
        pictureKey_ = key;
    }
    if (!picture_.image.isNull()) {
        painter.drawImage(picture_.at, picture_.image);
    }
}

void LabelWidget::PaintPlain(QPainter& painter) {
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // A trailing line break would push the text up; a label too low for two lines shows one,
    // even when its last pixel does not fit.
    QString shown = text_;
    while (shown.endsWith(QLatin1Char('\n'))) {
        shown.chop(1);
    }
    const bool wrap = height() >= 2 * fontMetrics().lineSpacing();
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | (wrap ? Qt::TextWordWrap : 0),
                     shown);
}

// Board slots: light letters with a shadow. A name too long for its slot shrinks to stay on
// one line, and wraps only when that would make it too small to read. Blanks at the ends of
// a line do not count ("三等奖7" is " 待抽奖 ").
LabelWidget::Picture LabelWidget::ComposeStage(qreal dpr) const {
    if (const auto parts = person_ ? NamesakeParts(text_.trimmed()) : std::nullopt) {
        return ComposeRuns(
            LayOutNamesake(font(), parts->first, parts->second, QSizeF(width() - 2, height())),
            dpr);
    }
    QStringList lines = text_.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = line.trimmed();
    }
    // A namesake too long for one line shows its name above what tells it apart, rather
    // than wrapped inside a word: "李娜（销售部）" as 李娜 over 销售部.
    bool split = false;
    if (lines.size() == 1 && QFontMetricsF(font()).horizontalAdvance(lines[0]) > width() - 2) {
        const QString& line = lines[0];
        const qsizetype open = line.indexOf(QChar(0xFF08));  // （
        if (open > 0 && line.endsWith(QChar(0xFF09))) {
            lines = {line.left(open), line.mid(open + 1, line.size() - open - 2)};
            split = true;
        }
    }
    QFont f = Fitted(font(), lines, width() - 2, 0.6);
    // A name of words ("Emily Chen") too long for one line goes on two at the words when that
    // gives larger letters than one shrunk line, rather than wrapping in letters at the floor.
    if (lines.size() == 1 && !split && lines[0].contains(QLatin1Char(' ')) &&
        QFontMetricsF(font()).horizontalAdvance(lines[0]) > width() - 2) {
        const QString& line = lines[0];
        qsizetype at = -1;
        for (qsizetype i = line.indexOf(QLatin1Char(' ')); i >= 0;
             i = line.indexOf(QLatin1Char(' '), i + 1)) {
            if (at < 0 || std::abs(line.size() / 2 - i) < std::abs(line.size() / 2 - at)) {
                at = i;
            }
        }
        const QStringList two = {line.left(at).trimmed(), line.mid(at + 1).trimmed()};
        const QFont twoLines = TwoLinesHigh(Fitted(font(), two, width() - 2, 0.0), height());
        if (twoLines.pixelSize() > f.pixelSize()) {
            lines = two;
            f = twoLines;
        }
    }
    if (split) {
        f = TwoLinesHigh(f, height());
    }
    // Drawn as fitted: blanks at the ends would push a name that just fits onto two lines.
    const QString shown = lines.join(QLatin1Char('\n'));
    const qreal shadow = DecorationScale(this);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QRectF text = QFontMetricsF(f).boundingRect(QRectF(rect()), flags, shown);
    const QRect area =
        text.united(text.translated(shadow, shadow)).toAlignedRect().adjusted(-2, -2, 2, 2) &
        rect();
    if (area.isEmpty()) {
        return {};
    }
    QImage image = Canvas(area, dpr);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    // Slots still waiting for a winner step back, so that the winners stand out.
    if (shown == QStringLiteral("待抽奖")) {
        painter.setOpacity(0.55);
    }
    painter.setFont(f);
    painter.setPen(look::kShadow);
    painter.drawText(QRectF(rect()).translated(shadow, shadow), flags, shown);
    painter.setPen(look::kLabelText);
    painter.drawText(rect(), flags, shown);
    painter.end();
    return {std::move(image), area.topLeft()};
}

// Lines of their own fonts as board slots draw them: light letters with a shadow.
LabelWidget::Picture LabelWidget::ComposeRuns(const std::vector<TextRun>& runs, qreal dpr) const {
    const qreal shadow = DecorationScale(this);
    QImage image = Canvas(rect(), dpr);
    QPainter painter(&image);
    for (const TextRun& run : runs) {
        painter.setFont(run.font);
        painter.setPen(look::kShadow);
        painter.drawText(run.at + QPointF(shadow, shadow), run.text);
        painter.setPen(look::kLabelText);
        painter.drawText(run.at, run.text);
    }
    painter.end();
    return {std::move(image), QPoint()};
}

// Notices on the stage: light letters with a shadow, wrapped at the label's width, made
// smaller only when the lines would not fit in its height.
LabelWidget::Picture LabelWidget::ComposeNotice(qreal dpr) const {
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QFont f = font();
    for (int i = 0; i < 8 && f.pixelSize() > 6; ++i) {
        if (QFontMetricsF(f).boundingRect(QRectF(rect()), flags, text_).height() <= height()) {
            break;
        }
        f.setPixelSize(f.pixelSize() * 9 / 10);
    }
    const qreal shadow = DecorationScale(this);
    QImage image = Canvas(rect(), dpr);
    QPainter painter(&image);
    painter.setFont(f);
    painter.setPen(look::kShadow);
    painter.drawText(QRectF(rect()).translated(shadow, shadow), flags, text_);
    painter.setPen(look::kLabelText);
    painter.drawText(rect(), flags, text_);
    painter.end();
    return {std::move(image), QPoint()};
}

void LabelWidget::WarmLetters(const QString& letters) const {
    if (look_ != Look::StageTitle || letters.isEmpty()) {
        return;
    }
    // A name that fits is drawn at the label's own font, the key its letters are kept by.
    const QFont& f = font();
    QTextLayout layout(letters, f);
    const QTextLine line = LayOutOneLine(layout);
    if (!line.isValid()) {
        return;
    }
    for (const QGlyphRun& run : line.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            CachedGlyph(f, run.rawFont(), index, OutlineWidth(f), devicePixelRatioF());
        }
    }
}

// Big titles and drum labels: gold gradient letters with a dark red outline and a soft
// shadow, centred on the glyphs themselves, shrunk only when they would not fit.
LabelWidget::Picture LabelWidget::ComposeTitle(qreal dpr) const {
    std::vector<TextRun> runs;
    if (const auto parts = person_ ? NamesakeParts(text_) : std::nullopt) {
        // The letters' outlines need room above and below too.
        const qreal outline = OutlineWidth(font());
        runs = LayOutNamesake(font(), parts->first, parts->second,
                              QSizeF(width() - 4, height() - 2 * outline));
    } else {
        // Each line centred by its advance, baselines a line apart.
        const QStringList lines = text_.split(QLatin1Char('\n'));
        const QFont f = Fitted(font(), lines, width() - 4, 0.5);
        const QFontMetricsF metrics(f);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            runs.push_back({lines[i],
                            f,
                            {(width() - metrics.horizontalAdvance(lines[i])) / 2,
                             static_cast<qreal>(i) * metrics.lineSpacing()}});
        }
    }
    if (runs.empty()) {
        return {};
    }
    const qreal px = LetterPixels(runs.front().font);

    std::vector<PlacedGlyph> placed;
    QRectF box;
    for (const TextRun& text : runs) {
        QTextLayout layout(text.text, text.font);
        const QTextLine line = LayOutOneLine(layout);
        if (!line.isValid()) {
            continue;
        }
        const qreal outline = OutlineWidth(text.font);
        const QPointF at = text.at - QPointF(0, line.ascent());
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size() && g < positions.size(); ++g) {
                PlacedGlyph one{CachedGlyph(text.font, run.rawFont(), indexes[g], outline, dpr),
                                at + positions[g],
                                {}};
                box = box.united(one.glyph.bounds.translated(one.laidOut));
                placed.push_back(one);
            }
        }
    }
    if (box.isEmpty()) {
        return {};
    }

    // The glyphs themselves centred in height, each on a whole pixel.
    const qreal dy = (height() - box.height()) / 2 - box.top();
    QRect area;
    const QPoint shadow(0, static_cast<int>(std::lround(std::max<qreal>(1.5, px / 20))));
    for (PlacedGlyph& one : placed) {
        one.origin = (one.laidOut + QPointF(0, dy)).toPoint();
        if (!one.glyph.shape.isNull()) {
            const QRect mask(one.origin + one.glyph.offset,
                             one.glyph.shape.deviceIndependentSize().toSize());
            area |= mask | mask.translated(shadow);
        }
    }
    area &= rect();
    if (area.isEmpty()) {
        return {};
    }
    const QRectF glyphs = box.translated(0, dy);

    QImage image = Canvas(area, dpr);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    PaintLayer(painter, placed, area, &TitleGlyph::shape, shadow, look::kShadow, dpr);
    PaintLayer(painter, placed, area, &TitleGlyph::outline, {}, look::kRedDark, dpr);
    QLinearGradient fill(glyphs.topLeft(), glyphs.bottomLeft());
    fill.setColorAt(0.0, look::kGoldLight);
    fill.setColorAt(0.45, look::kGold);
    fill.setColorAt(1.0, look::kGoldDeep);
    PaintLayer(painter, placed, area, &TitleGlyph::shape, {}, fill, dpr);
    painter.end();
    return {std::move(image), area.topLeft()};
}

}  // namespace lottery::qt
