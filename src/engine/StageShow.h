#pragma once
// What the hall sees besides the drums and the board: notices on the stage itself instead of
// boxes over it, and the winners of a prize shown big before they go to the board.
#include <optional>
#include <string>
#include <vector>

#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

// Letters of the winners' names, in stage pixels per stage height: one eighth, so that the
// back of the hall reads them.
inline constexpr double kSpotlightLetters = 0.125;

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a box of `size` goes on the stage: the first of the stage's right middle, left
// middle, bottom middle and top middle that overlaps nothing in `taken`, else the first place
// on a finer grid over the stage that overlaps nothing; none when every place covers
// something. Always whole on the stage when it fits.
std::optional<Point> PlaceClear(Size stage, Size size, const std::vector<Box>& taken);

// The width of a GBK text in letters of one em: a double-byte character is one, a single
// byte half of one.
double TextEms(const std::string& gbk);

class StageShow {
  public:
    explicit StageShow(Model& model) : model_(model) {}

    // Shows a notice (GBK, lines apart by "\r\n" or "\n") clear of the board, the drums,
    // the grid, the winners shown big, the start button and the titles, replacing what was
    // shown; Add puts it under it. Where it fits nowhere it shrinks, and where even then it
    // would cover a name it waits, hidden, until the names move (Replace).
    void Notice(const std::string& gbk);
    void AddNotice(const std::string& gbk);
    void ClearNotice();
    bool NoticeShown() const;
    // The names on the stage moved: a notice shown or waiting finds its place again.
    void Replace();
    bool NoticeWaiting() const { return !waiting_.empty(); }

    // The prize and its winners in big letters in the middle of the stage, the drums and the
    // grid hidden behind it; names that are empty are left out.
    void Spotlight(const std::string& prizeGbk, const std::vector<std::string>& namesGbk);
    // Ends it; the drums come back when `drums` says so.
    void ClearSpotlight(bool drums);
    bool SpotlightShown() const;

  private:
    std::vector<Box> Taken() const;
    // Shows `gbk` where it covers no name, or keeps it waiting; a notice placed again
    // (`fresh` false) that stays where it was is left as it is.
    void Place(const std::string& gbk, bool fresh);
    Model& model_;
    // A notice that found no place clear of the names, shown once they move.
    std::string waiting_;
};

}  // namespace lottery
