/*
 * Places two kinds of panel on the main window's model: stage notices and the spotlight showing a
 * prize's winners. Taken gathers the visible controls that must stay uncovered. Place tries three
 * scales, sizing the panel from TextEms with wrapping, and asks PlaceClear for a spot clear of
 * those controls. A notice with no spot is hidden and its text kept in waiting_. Spotlight and
 * ClearSpotlight change what is taken, then call Replace so a shown or waiting notice is placed
 * again.
 */
#include "engine/StageShow.h"

#include <algorithm>
#include <cmath>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// What a notice or the winners must not cover.
std::vector<ControlRef> KeepClear() {
    // Fixed controls only; Taken adds the grid cells and the spotlight frame itself.
    return {BoardFrame(), StartButton(), DrumLabel(1),   DrumLabel(2), DrumLabel(3),
            DrumLabel(4), DrumLabel(5),  CompanyTitle(), YearTitle(),  ProofFrame()};
}

// Shared area of two boxes, zero when they only touch or lie apart; the product is taken in long
// long. Boxes spanning x 0 to 10 and 8 to 20, both 5 high at the same top, give 2 × 5 = 10.
long long Overlap(const Box& a, const Box& b) {
    const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
    const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The separator goes only between lines, so an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& lines, const std::string& between) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i > 0 ? between : "") + lines[i];
    }
    return text;
}

}  // namespace

std::optional<Point> PlaceClear(Size stage, Size size, const std::vector<Box>& taken) {
    const auto clear = [&](Point at) {
        return std::none_of(taken.begin(), taken.end(), [&](const Box& box) {
            return Overlap({at.x, at.y, size.width, size.height}, box) > 0;
        });
    };
    // At least 8 pixels, else a fiftieth of the height: a stage 800 high gives 16.
    const int margin = std::max(8, stage.height / 50);
    // Clamped at 0, so a box wider or taller than the stage is tried from the stage's edge.
    const int right = std::max(0, stage.width - size.width - margin);
    const int bottom = std::max(0, stage.height - size.height - margin);
    const int middleX = std::max(0, (stage.width - size.width) / 2);
    const int middleY = std::max(0, (stage.height - size.height) / 2);
    for (const Point at : {Point{right, middleY}, Point{std::min(margin, right), middleY},
                           Point{middleX, bottom}, Point{middleX, std::min(margin, middleY)}}) {
        if (clear(at)) {
            return at;
        }
    }
    // Any corner of room between the names: a grid of a sixteenth of the stage.
    const int stepX = std::max(1, stage.width / 16);
    const int stepY = std::max(1, stage.height / 16);
    // Rows run top down and each row runs right to left, so the first clear point found is the
    // highest, then the rightmost; a 1280 by 800 stage steps 80 across and 50 down.
    for (int y = std::min(margin, bottom); y <= bottom; y += stepY) {
        for (int x = right; x >= 0; x -= stepX) {
            if (clear({x, y})) {
                return Point{x, y};
            }
        }
    }
    return std::nullopt;
}

double TextEms(const std::string& gbk) {
    double ems = 0;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        // A byte of 0x81 or more that has a byte after it starts a pair, and the pair counts one
        // em; every other byte counts 0.55, including a lone lead byte at the end. Two double-byte
        // characters and "A1" give 2 + 1.1 = 3.1.
        if (static_cast<unsigned char>(gbk[i]) >= 0x81 && i + 1 < gbk.size()) {
            ++i;
            ems += 1;
        } else {
            ems += 0.55;
        }
    }
    return ems;
}

std::vector<Box> StageShow::Taken() const {
    std::vector<Box> taken;
    for (const ControlRef& ref : KeepClear()) {
        const Control& c = model_.At(ref);
        // Hidden controls are left out, so a place may lie over them.
        if (c.visible) {
            taken.push_back({c.left, c.top, c.width, c.height});
        }
    }
    for (int k = 1; k <= kGridCells; ++k) {
        if (const Control& c = model_.At(GridCell(k)); c.visible) {
            taken.push_back({c.left, c.top, c.width, c.height});
        }
    }
    if (SpotlightShown()) {
        const Control& c = model_.At(SpotlightFrame());
        taken.push_back({c.left, c.top, c.width, c.height});
    }
    return taken;
}

void StageShow::Notice(const std::string& gbk) {
    Place(gbk, true);
}

void StageShow::Place(const std::string& gbk, bool fresh) {
    const Control& stage = model_.At(MainWindowRef());
    const std::vector<std::string> lines = SplitLines(gbk);
    const std::vector<Box> taken = Taken();
    const bool wasShown = NoticeShown();
    // Stored before any placing so that, if all three scales fail, the text stays waiting; the
    // lines are rejoined with "\n".
    waiting_ = Joined(lines, "\n");
    // Full size where there is room, smaller where the names leave less; never over a name.
    for (const double scale : {1.0, 0.8, 0.65}) {
        // A stage 800 high gives unit 1 at full scale: 24-pixel letters, 16 pad, 360 wide. At 0.8
        // these become 19, 13 and 288; at 0.65 they become 16, 10 and 234.
        const double unit = std::max(1, stage.height) / 800.0 * scale;
        const int letters = static_cast<int>(std::lround(24 * unit));
        const int pad = static_cast<int>(std::lround(16 * unit));
        const int width = std::min(stage.width, static_cast<int>(std::lround(360 * unit)));
        // Wrapped at the panel's width, a line for every so many letters.
        const double perLine = std::max(1.0, static_cast<double>(width - 2 * pad) / letters);
        int rows = 0;
        for (const std::string& line : lines) {
            rows += std::max(1, static_cast<int>(std::ceil(TextEms(line) / perLine - 0.01)));
        }
        // Rows are spaced 1.35 letters apart, with pad above and below: 2 rows at 24 pixels give
        // 32 + 65 = 97.
        const int height =
            std::min(stage.height, 2 * pad + static_cast<int>(std::lround(rows * letters * 1.35)));
        const std::optional<Point> at =
            PlaceClear({stage.width, stage.height}, {width, height}, taken);
        if (!at) {
            continue;
        }
        const Control& frame = model_.At(NoticeFrame());
        // Re-placing with the same spot and size changes nothing on screen.
        if (!fresh && wasShown && frame.left == at->x && frame.top == at->y &&
            frame.width == width && frame.height == height) {
            waiting_.clear();
            return;  // where it was: nothing moves, nothing is shown anew
        }
        // Hidden while its font, text and bounds change, then shown once they are all set.
        model_.SetVisible(NoticeFrame(), false);
        model_.SetFont(NoticeText(), {"黑体", letters, true});
        model_.SetCaption(NoticeText(), waiting_);
        model_.Move(NoticeFrame(), at->x, at->y, width, height);
        // The text sits pad inside the frame on every side.
        model_.Move(NoticeText(), pad, pad, width - 2 * pad, height - 2 * pad);
        model_.SetVisible(NoticeFrame(), true);
        waiting_.clear();
        return;
    }
    // No scale found room: the notice is hidden but waiting_ keeps it for Replace.
    model_.SetVisible(NoticeFrame(), false);
}

void StageShow::AddNotice(const std::string& gbk) {
    // Appends under the shown text, or under the waiting text when hidden, so a waiting notice is
    // not lost.
    const std::string& shown = NoticeShown() ? model_.Caption(NoticeText()) : waiting_;
    Notice(shown.empty() ? gbk : shown + "\n" + gbk);
}

void StageShow::ClearNotice() {
    model_.SetVisible(NoticeFrame(), false);
    // Dropping the waiting text too stops Replace from bringing it back.
    waiting_.clear();
}

bool StageShow::NoticeShown() const {
    return model_.Visible(NoticeFrame());
}

void StageShow::Replace() {
    if (NoticeShown()) {
        // Passes a copy, because Place rewrites waiting_ and the caption that the text was read
        // from.
        Place(std::string(model_.Caption(NoticeText())), false);
    } else if (!waiting_.empty()) {
        Place(std::string(waiting_), false);
    }
}

void StageShow::Spotlight(const std::string& prizeGbk, const std::vector<std::string>& namesGbk) {
    const Control& stage = model_.At(MainWindowRef());
    // A stage 800 high gives 100-pixel names, a 50-pixel heading and 33 pad.
    const int big = static_cast<int>(std::lround(kSpotlightLetters * stage.height));
    const int heading = big / 2;
    const int pad = big / 3;
    // Up to three names a row, a full-width space and a half apart.
    const std::string gap = "\xA1\xA1\xA1\xA1";
    std::vector<std::string> rows;
    int inRow = 0;
    for (const std::string& name : namesGbk) {
        // Blank names take no slot; inRow cycles 0, 1, 2, so each new row starts after three kept
        // names.
        if (name.find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        if (inRow == 0) {
            rows.emplace_back();
        }
        rows.back() += (inRow > 0 ? gap : "") + name;
        inRow = (inRow + 1) % 3;
    }
    // A four-character prize at a 50-pixel heading is 200 wide; each row's width is measured at
    // the name size.
    double widest = TextEms(prizeGbk) * heading;
    for (const std::string& row : rows) {
        widest = std::max(widest, TextEms(row) * big);
    }
    // At least one row of height even with no names; rows are spaced 1.2 letters apart, so two
    // 100-pixel rows give 240.
    const int rowCount = std::max(1, static_cast<int>(rows.size()));
    const int rowsHigh = rowCount * big * 6 / 5;
    const int width = std::min(stage.width, static_cast<int>(widest) + 2 * pad);
    const int height = std::min(stage.height, 2 * pad + heading * 3 / 2 + rowsHigh);
    for (int k = 1; k <= kDrums; ++k) {
        model_.SetVisible(DrumLabel(k), false);
    }
    for (int k = 1; k <= kGridCells; ++k) {
        model_.SetVisible(GridCell(k), false);
    }
    model_.SetFont(SpotlightTitle(), {"黑体", heading, true});
    model_.SetFont(SpotlightNames(), {"宋体", big, true});
    model_.SetCaption(SpotlightTitle(), prizeGbk);
    model_.SetCaption(SpotlightNames(), Joined(rows, "\n"));
    // In the middle of the stage; beside the board instead when there is room, so that the
    // winners already on it stay in view.
    const Control& board = model_.At(BoardFrame());
    const int margin = pad / 2;
    int left = (stage.width - width) / 2;
    const int top = (stage.height - height) / 2;
    // Moved only when the centred box would cover a visible board: right of it if it fits there,
    // else left of it, else left centred over it.
    if (board.visible && Overlap({left, top, width, height},
                                 {board.left, board.top, board.width, board.height}) > 0) {
        if (board.left + board.width + margin + width <= stage.width) {
            // max and min only ever move the box away from the board, never back toward the
            // centre.
            left = std::max(left, board.left + board.width + margin);
        } else if (board.left - margin - width >= 0) {
            left = std::min(left, board.left - margin - width);
        }
    }
    model_.Move(SpotlightFrame(), left, top, width, height);
    model_.Move(SpotlightTitle(), pad, pad, width - 2 * pad, heading * 3 / 2);
    model_.Move(SpotlightNames(), pad, pad + heading * 3 / 2, width - 2 * pad, rowsHigh);
    model_.SetVisible(SpotlightFrame(), true);
    // The spotlight frame is now taken, so a notice under it moves or waits.
    Replace();
}

void StageShow::ClearSpotlight(bool drums) {
    model_.SetVisible(SpotlightFrame(), false);
    if (drums) {
        for (int k = 1; k <= kDrums; ++k) {
            model_.SetVisible(DrumLabel(k), true);
        }
    }
    // Hiding the spotlight frees room, so a waiting notice may now be shown.
    Replace();
}

bool StageShow::SpotlightShown() const {
    return model_.Visible(SpotlightFrame());
}

}  // namespace lottery
