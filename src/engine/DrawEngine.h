#pragma once
// The draw: roster and pool, rolling display, the stages behind the start button, reset.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawSession.h"
#include "engine/Evening.h"
#include "engine/PressRules.h"
#include "engine/ProgrammeBoard.h"
#include "engine/StageShow.h"
#include "journal/DrawProof.h"
#include "journal/Journal.h"
#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

struct UnfinishedDraw;

// The text between the first start marker at or after `from` (1-based; below 1 means the
// start) and the next end marker after it; empty when either is missing. "#引号" in a
// marker stands for a double quote.
std::string TextBetween(std::string_view text, std::string_view startMarker,
                        std::string_view endMarker, int from, bool ignoreCase);

class DrawEngine : public ModelObserver {
  public:
    DrawEngine(Model& model, Services& services, DrawSession& session);
    ~DrawEngine() override;
    DrawEngine(const DrawEngine&) = delete;
    DrawEngine& operator=(const DrawEngine&) = delete;

    // Hooks the start button, the reset button and the roll timers.
    void Connect();

    void BuildPool(int count);
    // Takes the participant lines as the roster that names are found in.
    void TakeRoster(const std::vector<std::string>& lines);
    // The name of a ticket on its own line of the roster; may be empty.
    std::string FindName(std::string_view ticket) const;
    // Draws one ticket without repetition into the drum label. Needs a non-empty pool.
    void DrawWinner(const ControlRef& drumLabel);
    // A tick of roll timer k (1 to 5): a rolling pick with repetition into each label it
    // rolls (drum k, or every fifth cell of a grid from cell k); the pool stays as it is.
    void RollTick(int timer);
    // The slowing ten-second schedule of the five roll timers.
    void RollSequence();

    // Shows the board of the session's programme, after a change of it.
    void ShowBoard();
    // The participant box at start-up: fills the count box and, with 36 lines or more, tells
    // the hall how many take part and builds the pool. Its people are taken once the stage shows
    // (StageShown): nothing on the first frame needs them.
    void TakeRosterAtStart();

    // The click of the start button and of the reset button.
    void Press();
    void Reset();

    // At start: the stage is ready for a new draw, committed to its seed; once it shows, the
    // operator is offered to restore a draw the journal shows unfinished.
    void ReadyForANewDraw();
    // Once the stage has painted: takes the list's people, then offers to restore.
    void StageShown();
    void OfferRestore();
    // A prize added on the night (加抽, from the popup menu): its name and count asked, its
    // winners drawn at once from the pool, which tonight's earlier winners are not in.
    void ExtraPrize();
    // Replaces the winner of a filled board slot by a new pick from the pool.
    void Redraw(const std::string& slot);
    // The redraw from the popup menu, for a presenter without a mouse: the winner named by
    // name, 工号 or ticket among the board's.
    void RedrawNamed();

    // Before 保存: with nothing drawn since the start, offers to put back the board of a draw
    // that ended before the restart. False when nothing is to be saved now.
    bool ReadyToSave();
    // Puts the list a draw was built from (its fingerprint `sha256`) in the box: the box's
    // own, or the journal's copy, the operator told; false, and told why, when neither is it.
    // `restoring` at start, else for 保存.
    bool PutBackItsList(const std::string& sha256, bool restoring);
    // Lets tonight's winners take part again from the next draw on.
    void AllTakePartAgain(long long lastDraw);

    // Before the first press: asks for the outside value that goes into the picks.
    void EnterOutsideValue();

    // The board on the stage, for its pages.
    ProgrammeBoard& Board() { return board_; }

    // The participant box changed: the fingerprint on the stage follows it.
    void Changed(const ControlRef& ref, Prop prop) override;

  private:
    // A new secret seed for the next draw; its commitment goes on the stage.
    void NewSeed();
    // The stage shows what the next draw is committed to while no press has begun; the
    // outside value can be typed only then.
    void ShowProof();
    void HideProof();
    // Keys the generator for a new draw and says so in the journal's start of it.
    JournalRecord StartProof(const std::vector<std::string>& lines);
    // The participant lines when a draw starts, after the operator has seen what the check
    // found (the session's, split once); none when the operator chose not to start.
    const std::vector<std::string>* CheckedLines();
    // Tonight's winners the new draw leaves out, once the operator said whether a draw of
    // another day belongs to tonight and heard of winners the list cannot tell; none when
    // the operator chose not to start.
    std::optional<Tonight> TonightToLeaveOut();
    void StartSound(Sound sound, bool loop);
    // Puts the round's winners (`shown`, as the drums showed them) on its slots of the
    // board once its pause is over.
    void RunStage(const PressRound& round, const std::vector<int>& tickets,
                  const std::vector<std::string>& shown);
    // The draw's end: in the journal, the button done, the award sound on; the evening's last
    // words wait for the presenter's next key.
    void EndDraw();
    // A presenter remote's key, or the space bar, on the stage: a notice that waited for room
    // shows, else the notice goes; a board turned back to earlier winners comes a page
    // forward (and the key presses nothing); once the draw has ended the winners shown big
    // go and the evening's last words come, and later keys turn the board's pages.
    void NextKey();
    // The remote's "back": the board turns a page back in the evening, to earlier winners.
    void BackKey();
    // The labels that rolled the last press shown again, after the winners shown big; and
    // hidden, once their names are on the board and something else needs the room.
    void ShowRollers();
    void HideRollers();
    // The generator of the draw's picks: the draw's own, or for a pool nobody pressed for (a
    // draw of an older journal restored) one from a seed of its own, which nothing records.
    Random& Picks();
    void RollInto(std::size_t roller);
    // The five drums shown and rolling, the grid hidden.
    void UseFiveDrums();
    // A press of a programme's board, once the draw has started and the start sound played.
    void PressProgramme();
    // The tickets a press drew and what the hall saw for them.
    struct Drawn {
        std::vector<int> tickets;
        std::vector<std::string> shown;
    };
    // The show of a press of `count` winners of `prize` for its places from `first`: its
    // labels roll, then the picks are journaled as `kind` of stage `stage` and shown on
    // them; none when a reset came during the roll.
    std::optional<Drawn> RollAndPick(const ProgrammePrize& prize, int first, int count,
                                     RecordKind kind, int stage);
    // Puts the draw back as the journal has it; `ended` when its end is recorded already.
    void Restore(const UnfinishedDraw& draw, const std::vector<std::string>& lines,
                 bool ended = false);

    Model& model_;
    Services& services_;
    DrawSession& session_;
    Journal journal_;
    std::string nextSeed_;
    std::string outside_;
    // The generator of the draw under way (session_.draw).
    std::optional<PickGenerator> picks_;
    bool proofShown_ = false;
    StageShow show_;
    ProgrammeBoard board_;
    // What rolls now: the five drums, or those of a press of a programme; and the slot each
    // of them showed at the last press (empty where it drew nobody).
    std::vector<ControlRef> rollers_;
    std::vector<std::string> rolledSlots_;
    // The draw has ended and its last words wait for the presenter's next key.
    bool endWordsDue_ = false;
    // The presenter's key did something of its own (turned the board, showed a notice): it
    // is not also a press of the start button.
    bool keyTaken_ = false;
};

// How long the winners of a prize stay big on the stage before they go to the board.
inline constexpr int kSpotlightMs = 3000;

// What the QR code of the proof panel holds (ASCII but the outside value, which is UTF-8).
std::string ProofCodeText(int count, std::string_view fingerprint, std::string_view commitment,
                          std::string_view outsideUtf8);

}  // namespace lottery
