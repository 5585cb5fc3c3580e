// What the hall sees of a whole evening: no notice over a name, a redraw on any board at any
// moment, the board's pages shown again, and the certificate with every pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawCheck.h"
#include "journal/Journal.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"
#include "support/Programmes.h"
#include "support/Verified.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::Programme;

// The evening the issue was found on: 300 people, a lucky prize twenty a press.
PrizeProgramme HrEvening() {
    return Programme({{"幸运奖", 60, 20},
                      {"三等奖", 20, 10},
                      {"二等奖", 10, 5},
                      {"一等奖", 3, 3},
                      {"特等奖", 1, 1}});
}

// A run with a list of `people` and, unless empty, a programme of its own.
void StartEvening(Harness& h, int people, const PrizeProgramme& programme, Size screen) {
    const std::string list = h.dir.Write("名单.txt", testing::Roster(people));
    h.dir.Write("date/pos.ini", testing::Entry("lujing", list));
    if (!programme.empty()) {
        h.dir.Write("date/系统配置.ini", testing::Section(programme));
    }
    h.services.SetScreen(screen);
    h.services.AnswerAllMessages(true);
    h.Start();
}

Box BoxOf(const Control& c) {
    return {c.left, c.top, c.width, c.height};
}

bool Apart(const Box& a, const Box& b) {
    return a.left >= b.left + b.width || b.left >= a.left + a.width || a.top >= b.top + b.height ||
           b.top >= a.top + a.height;
}

// Looks at the stage wherever the loop would paint it, and notes each moment a notice
// covers a name: the drums, the grid, the winners shown big or the board.
class NameGuard {
  public:
    explicit NameGuard(Harness& h) : h_(h) {
        h_.services.onPause = [this] { Check(); };
    }
    ~NameGuard() { h_.services.onPause = nullptr; }
    NameGuard(const NameGuard&) = delete;
    NameGuard& operator=(const NameGuard&) = delete;

    void Check() {
        const Model& model = h_.model;
        if (!model.Visible(NoticeFrame())) {
            return;
        }
        ++checks;
        const Box notice = BoxOf(model.At(NoticeFrame()));
        std::vector<ControlRef> names = {BoardFrame(), SpotlightFrame()};
        for (int k = 1; k <= kDrums; ++k) {
            names.push_back(DrumLabel(k));
        }
        for (int k = 1; k <= kGridCells; ++k) {
            names.push_back(GridCell(k));
        }
        for (const ControlRef& ref : names) {
            if (model.Visible(ref) && !Apart(notice, BoxOf(model.At(ref)))) {
                covered.insert(ref.control + " under \"" + GbkToUtf8(model.Caption(NoticeText())) +
                               "\"");
            }
        }
    }

    int checks = 0;
    std::set<std::string> covered;

  private:
    Harness& h_;
};

// The letters of the grid's cells as a press left them.
int GridLetters(const Harness& h) {
    return h.model.Visible(GridCell(1)) ? h.model.At(GridCell(1)).font.pixelHeight : 0;
}

class NoNoticeOverAName : public ::testing::TestWithParam<Size> {};

// A whole programme evening of two draws, with a 加抽, a redraw and the presenter's keys:
// at no moment does a notice cover a name, and a notice never shrinks the grid beside it.
TEST_P(NoNoticeOverAName, WholeEvening) {
    Harness h;
    StartEvening(h, 300, HrEvening(), GetParam());
    DrawSession& session = h.program->Session();
    NameGuard guard(h);

    h.Click(StartButton());
    const int gridLetters = GridLetters(h);
    ASSERT_GT(gridLetters, 0);
    int presses = 1;
    while (!session.Over() && presses < 40) {
        if (presses == 4) {
            h.services.AnswerText("红包奖"_gbk);
            h.services.AnswerText("8");
            h.model.Raise(ExtraPrizeItem(), Event::Selected);
            EXPECT_EQ(session.extraWinners, 8);
        }
        if (presses == 6) {
            h.services.AnswerQuestion(0);
            h.Input(BoardCellLabel(1), Event::DoubleClick);
        }
        h.Input(MainWindowRef(), Event::NextKey);
        guard.Check();
        h.Click(StartButton());
        guard.Check();
        ++presses;
    }
    ASSERT_TRUE(session.Over());
    h.Input(MainWindowRef(), Event::NextKey);  // the evening's last words
    EXPECT_TRUE(h.model.Visible(NoticeFrame()));
    guard.Check();
    // Every prize's end was told, at once or, where the grid left no room, at the next key.
    for (const char* prize : {"幸运奖", "三等奖", "二等奖", "一等奖"}) {
        const std::string told = Utf8ToGbk(std::string(prize) + "抽取完毕！");
        EXPECT_TRUE(std::any_of(h.services.notices.begin(), h.services.notices.end(),
                                [&](const auto& notice) { return notice.text == told; }))
            << prize;
    }

    // The second draw of the evening leaves tonight's winners out and says so on the stage
    // beside its first grid, which is as large as the first draw's.
    h.services.AnswerQuestion(1);
    h.Click(ResetButton());
    h.Click(StartButton());
    guard.Check();
    EXPECT_EQ(GridLetters(h), gridLetters);
    EXPECT_NE(h.services.notices.back().text.find("今晚已中奖的"_gbk), std::string::npos);

    EXPECT_GT(guard.checks, 3) << "notices shown at all";
    EXPECT_EQ(guard.covered, std::set<std::string>{});
    testing::ExpectVerified(h);
}

INSTANTIATE_TEST_SUITE_P(Screens, NoNoticeOverAName,
                         ::testing::Values(Size{1024, 768}, Size{1920, 1080}, Size{3840, 2160}));

// The label that shows `slot` on the board now; none when it is on another page.
std::optional<ControlRef> LabelShowing(Harness& h, const std::string& slot) {
    if (slot.find('|') == std::string::npos) {
        return Main(slot.c_str());
    }
    const Winner* winner = h.program->Session().WinnerAt(slot);
    for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
        if (h.model.Visible(BoardCellLabel(k)) && winner != nullptr &&
            h.model.Caption(BoardCellLabel(k)) == winner->shown) {
            return BoardCellLabel(k);
        }
    }
    return std::nullopt;
}

struct RedrawCase {
    const char* what;
    PrizeProgramme programme;  // empty: the designed board of 5/10/20
    int presses;               // before the redraw; -1 to the end
    const char* slot;          // the place redrawn (UTF-8)
    int backKeys;              // at most so many of the presenter's "back" to bring it in view
};

class RedrawOnEveryBoard : public ::testing::TestWithParam<RedrawCase> {};

// A double-click on a winner, wherever the board shows it, asks, rolls big, puts a new
// winner from the pool on that place, journals it, keeps the absent winner out of the rest
// of the evening, and both verifiers agree.
TEST_P(RedrawOnEveryBoard, ReplacesTheWinnerAndVerifies) {
    const RedrawCase& c = GetParam();
    Harness h;
    StartEvening(h, 300, c.programme, {1920, 1080});
    DrawSession& session = h.program->Session();
    for (int press = 0; c.presses < 0 ? !session.Over() : press < c.presses; ++press) {
        ASSERT_TRUE(h.Click(StartButton()));
    }
    // The presenter turns the board back until the place is in view.
    for (int k = 0; k < c.backKeys && !LabelShowing(h, c.slot); ++k) {
        h.Input(MainWindowRef(), Event::BackKey);
    }
    const std::string slot = c.slot;
    const Winner* held = session.WinnerAt(slot);
    ASSERT_NE(held, nullptr) << slot;
    const Winner old = *held;
    const std::optional<ControlRef> label = LabelShowing(h, slot);
    ASSERT_TRUE(label.has_value()) << "the place is not in view";

    h.services.AnswerQuestion(0);
    bool big = false;
    h.At(2000 + 500, [&] {
        big = h.model.Visible(SpotlightFrame()) &&
              h.Text(SpotlightNames()) == GbkToUtf8(session.WinnerAt(slot)->shown);
    });
    h.Input(*label, Event::DoubleClick);
    EXPECT_TRUE(big) << "the replacement shown big";
    ASSERT_NE(session.WinnerAt(slot), nullptr);
    const Winner now = *session.WinnerAt(slot);  // a copy: the next draw refills the board
    EXPECT_NE(now.ticket, old.ticket);
    EXPECT_EQ(h.model.Caption(*LabelShowing(h, slot)), now.shown);
    EXPECT_EQ(std::count(session.pool.begin(), session.pool.end(), old.ticket), 0);
    int redraws = 0;
    for (const JournalRecord& r : ParseJournal(h.dir.Read("date/抽奖记录.txt"))) {
        if (r.kind == RecordKind::Redraw) {
            ++redraws;
            EXPECT_EQ(r.slot, slot);
            EXPECT_EQ(r.oldTicket, old.ticket);
            EXPECT_EQ(r.ticket, now.ticket);
        }
    }
    EXPECT_EQ(redraws, 1);

    // The draw goes on to its end without the absent winner, and the evening's next draw
    // leaves both out.
    while (!session.Over()) {
        ASSERT_TRUE(h.Click(StartButton()));
    }
    testing::ExpectVerified(h);
    h.services.AnswerQuestion(1);
    h.Click(ResetButton());
    h.Click(StartButton());
    for (int t : {old.ticket, now.ticket}) {
        EXPECT_FALSE(std::binary_search(session.pool.begin(), session.pool.end(), t))
            << t << " back in the pool";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RedrawOnEveryBoard,
    ::testing::Values(
        RedrawCase{"designed board, between presses", {}, 2, "三等奖7", 0},
        RedrawCase{"designed board, after the end", {}, -1, "特等奖1", 0},
        RedrawCase{"programme, between presses", HrEvening(), 2, "幸运奖|27", 0},
        RedrawCase{"programme, after the end, an early page", HrEvening(), -1, "幸运奖|3", 10},
        RedrawCase{"programme, a page before the latest", HrEvening(), 4, "幸运奖|3", 10}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// A redraw on a programme's board survives a crash: the next start restores the board with
// the replacement, the pool without either winner, and the draw goes on to an end both
// verifiers accept.
TEST(RedrawOnAProgrammeBoard, IsRestoredAfterACrash) {
    auto first = std::make_unique<Harness>();
    StartEvening(*first, 300, HrEvening(), {1920, 1080});
    first->Click(StartButton());
    first->Click(StartButton());
    const std::string slot = "幸运奖|33";
    const Winner old = *first->program->Session().WinnerAt(slot);
    first->services.AnswerText(NumberToText(old.ticket));
    first->services.AnswerQuestion(0);
    first->model.Raise(RedrawItem(), Event::Selected);
    const Winner now = *first->program->Session().WinnerAt(slot);
    ASSERT_NE(now.ticket, old.ticket);

    Harness again(first->dir);
    again.services.AnswerAllMessages(true);
    again.services.AnswerQuestion(0);  // restore
    again.Start();
    DrawSession& session = again.program->Session();
    ASSERT_NE(session.WinnerAt(slot), nullptr);
    EXPECT_EQ(session.WinnerAt(slot)->ticket, now.ticket);
    EXPECT_EQ(session.board.size(), 40u);
    for (int t : {old.ticket, now.ticket}) {
        EXPECT_FALSE(std::binary_search(session.pool.begin(), session.pool.end(), t)) << t;
    }
    while (!session.Over()) {
        ASSERT_TRUE(again.Click(StartButton()));
    }
    testing::ExpectVerified(again);
}

// A draw that ended before a restart (the program died in the middle of 保存) is put back by
// 保存 from the journal, a redraw after the end included, and saved whole; the draw on the
// designed board too. Once its board was cleared, 保存 writes the stage as it is.
TEST(SaveAfterACrash, PutsTheEndedBoardBack) {
    for (const bool programme : {true, false}) {
        SCOPED_TRACE(programme);
        auto first = std::make_unique<Harness>();
        StartEvening(*first, 300, programme ? HrEvening() : PrizeProgramme{}, {1920, 1080});
        DrawSession& ended = first->program->Session();
        while (!ended.Over()) {
            ASSERT_TRUE(first->Click(StartButton()));
        }
        const std::string slot = ended.board.begin()->first;
        first->services.AnswerText(NumberToText(ended.board.begin()->second.ticket));
        first->services.AnswerQuestion(0);
        first->model.Raise(RedrawItem(), Event::Selected);
        const std::map<std::string, Winner> board = ended.board;

        Harness again(first->dir);
        again.services.AnswerAllMessages(true);
        again.Start();
        EXPECT_TRUE(again.program->Session().board.empty()) << "nothing offered at the start";
        again.services.AnswerQuestion(0);
        again.services.AnswerDialog(Utf8ToGbk(again.dir.path() + "/获奖名单"));
        again.Click(SaveButton());
        EXPECT_EQ(GbkToUtf8(again.services.messages.at(0).text).rfind("屏幕上还没有中奖者。", 0),
                  0u);
        EXPECT_FALSE(again.model.Visible(NoticeFrame())) << "no start words beside the board";
        std::map<std::string, Winner> back = again.program->Session().board;
        ASSERT_EQ(back.size(), board.size());
        for (const auto& [key, winner] : board) {
            EXPECT_EQ(back[key].ticket, winner.ticket) << key;
        }
        const std::string text = GbkToUtf8(again.dir.Read("获奖名单.txt"));
        EXPECT_NE(text.find(GbkToUtf8(board.at(slot).shown)), std::string::npos)
            << "the redraw's winner is in the file";
        EXPECT_FALSE(again.dir.Read("获奖名单-核验证书.txt").empty());
        const auto records = ParseJournal(again.dir.Read("date/抽奖记录.txt"));
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const auto& r) { return r.kind == RecordKind::End; }),
                  1);

        // Cleared: nothing to put back.
        again.services.AnswerQuestion(1);
        again.Click(ResetButton());
        Harness third(first->dir);
        third.services.AnswerAllMessages(true);
        third.Start();
        third.services.AnswerDialog(Utf8ToGbk(third.dir.path() + "/空白"));
        const std::size_t asked = third.services.questionButtons.size();
        third.Click(SaveButton());
        EXPECT_EQ(third.services.questionButtons.size(), asked);
        EXPECT_FALSE(third.dir.Read("空白.txt").empty());
    }
}

// Whether the board's page shows at least one winner.
bool PageHasWinners(const Harness& h) {
    for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
        if (h.model.Visible(BoardCellLabel(k)) &&
            h.model.Caption(BoardCellLabel(k)) != "待抽奖"_gbk) {
            return true;
        }
    }
    return false;
}

// The presenter's keys page the board in the order it was drawn: "back" to earlier winners
// (within a prize that runs over two pages too), "next" towards the latest page without
// pressing, then the press; after the draw every page can be shown for the photo, and 保存
// writes a picture of each.
TEST(BoardPages, TheRemotePagesTheBoardDuringAndAfterTheDraw) {
    Harness h;
    StartEvening(h, 300, HrEvening(), {1920, 1080});
    DrawSession& session = h.program->Session();
    const auto page = [&] { return h.Text(BoardPageLabel()); };
    const int width = h.model.At(BoardFrame()).width;
    for (int press = 0; press < 3; ++press) {
        h.Click(StartButton());
        EXPECT_EQ(h.model.At(BoardFrame()).width, width) << "the board's layout kept at the press";
        // Back and forth: earlier winners, then the latest page again, the key pressing
        // nothing while it turns.
        const std::string latest = page();
        int turned = 0;
        for (; turned < 5; ++turned) {
            const std::string before = page();
            h.Input(MainWindowRef(), Event::BackKey);
            if (page() == before) {
                break;
            }
            EXPECT_TRUE(PageHasWinners(h)) << "back shows earlier winners, at press " << press;
        }
        for (int k = 0; k < turned; ++k) {
            h.Input(MainWindowRef(), Event::NextKey);
            h.Click(StartButton());  // as the remote sends "next": the key, then the click
        }
        EXPECT_EQ(page(), latest);
        EXPECT_EQ(session.stage, press + 1) << "the keys that turned pages pressed nothing";
    }

    while (!session.Over()) {
        h.Click(StartButton());
    }
    h.Input(MainWindowRef(), Event::NextKey);  // the winner shown big goes, the last words come
    std::set<std::string> seen = {page()};
    for (int k = 0; k < 10; ++k) {
        h.Input(MainWindowRef(), Event::BackKey);
        seen.insert(page());
        EXPECT_TRUE(PageHasWinners(h));
    }
    const std::size_t pages = seen.size();
    EXPECT_GE(pages, 2u);
    EXPECT_EQ(h.model.At(BoardFrame()).width, width);
    for (int k = 0; k < 10; ++k) {
        h.Input(MainWindowRef(), Event::NextKey);
    }
    EXPECT_EQ(page(), "第 1 / " + std::to_string(pages) + " 页");

    std::vector<std::string> shot;
    h.services.onScreenshot = [&] { shot.push_back(page()); };
    h.services.AnswerDialog(h.dir.path() + "/" + Utf8ToGbk("获奖名单"));
    h.services.AnswerMessage();
    h.Click(SaveButton());
    ASSERT_EQ(shot.size(), pages);
    for (std::size_t p = 1; p <= pages; ++p) {
        EXPECT_EQ(shot[p - 1], "第 " + std::to_string(p) + " / " + std::to_string(pages) + " 页");
        EXPECT_EQ(h.dir.Read("获奖名单" + std::to_string(p) + ".bmp"), h.services.screenshotBytes);
    }
    EXPECT_EQ(page(), "第 1 / " + std::to_string(pages) + " 页") << "the page shown put back";
}

// A prize too long for one page has its later places on the later pages: "back" from its
// last places goes to its first ones, each page showing winners.
TEST(BoardPages, BackWithinAPrizeLongerThanAPage) {
    Harness h;
    StartEvening(h, 300, Programme({{"阳光普照奖", 100, 20}, {"特等奖", 1, 1}}), {1920, 1080});
    for (int press = 0; press < 5; ++press) {
        h.Click(StartButton());
    }
    const auto page = [&] { return h.Text(BoardPageLabel()); };
    std::set<std::string> seen = {page()};
    for (int k = 0; k < 5; ++k) {
        h.Input(MainWindowRef(), Event::BackKey);
        EXPECT_TRUE(PageHasWinners(h)) << page();
        seen.insert(page());
    }
    EXPECT_GE(seen.size(), 2u) << "the hundred places over two pages or more, all shown";
    EXPECT_EQ(page().rfind("第 1 / ", 0), 0u) << "its first places on the first page: " << page();
}

// The certificate lists every pick the journal holds, prizes added on the night and
// redraws included, in the journal's order.
TEST(Certificate, HoldsEveryPickOfTheJournal) {
    Harness h;
    StartEvening(h, 60, {}, {1920, 1080});
    DrawSession& session = h.program->Session();
    h.Click(StartButton());
    h.services.AnswerText("红包奖"_gbk);
    h.services.AnswerText("3");
    h.model.Raise(ExtraPrizeItem(), Event::Selected);
    h.services.AnswerQuestion(0);
    h.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
    while (!session.Over()) {
        h.Click(StartButton());
    }
    std::vector<int> journaled;
    for (const JournalRecord& r : ParseJournal(h.dir.Read("date/抽奖记录.txt"))) {
        if (r.kind == RecordKind::Pick || r.kind == RecordKind::Extra ||
            r.kind == RecordKind::Redraw) {
            journaled.push_back(r.ticket);
        }
    }
    // The special prize's press picks for all five drums, four of them for no place.
    ASSERT_EQ(journaled.size(), 36u + 4u + 3u + 1u);
    const std::string certificate = GbkToUtf8(DrawCertificate(
        ParseJournal(h.dir.Read("date/抽奖记录.txt")), session.draw, session.people));
    std::vector<int> listed;
    for (const std::string& line : Split(certificate, "\r\n")) {
        if (const std::size_t at = line.find("票号 "); at != std::string::npos && line[2] != ' ') {
            listed.push_back(static_cast<int>(TextToInteger(line.substr(at + 7))));
        }
    }
    EXPECT_EQ(listed, journaled) << certificate;
    EXPECT_NE(certificate.find("加抽 红包奖第1位"), std::string::npos) << certificate;
    EXPECT_NE(certificate.find("补抽 三等奖第2位"), std::string::npos) << certificate;
}

// A presenter without a mouse redraws from the popup menu, naming the winner.
TEST(RedrawFromTheMenu, NamedByTicketOrName) {
    Harness h;
    StartEvening(h, 300, HrEvening(), {1920, 1080});
    DrawSession& session = h.program->Session();
    h.Click(StartButton());
    const std::string slot = "幸运奖|5";
    const Winner old = *session.WinnerAt(slot);
    h.services.AnswerText(NumberToText(old.ticket));
    h.services.AnswerQuestion(0);
    h.model.Raise(RedrawItem(), Event::Selected);
    ASSERT_NE(session.WinnerAt(slot), nullptr);
    EXPECT_NE(session.WinnerAt(slot)->ticket, old.ticket);

    // Someone not on the board: said so, nothing drawn.
    const std::size_t picks = session.board.size() + session.pool.size();
    h.services.AnswerText("没有这个人"_gbk);
    h.model.Raise(RedrawItem(), Event::Selected);
    EXPECT_EQ(session.board.size() + session.pool.size(), picks);
    ASSERT_FALSE(h.services.messages.empty());
    EXPECT_EQ(GbkToUtf8(h.services.messages.back().text), "榜上没有“没有这个人”这位中奖者。");
    testing::ExpectVerified(h);
}

}  // namespace
}  // namespace lottery
