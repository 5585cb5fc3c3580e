#include "journal/Journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;

JournalRecord Pick(int draw, int stage, const char* slot, int ticket, const std::string& shown) {
    JournalRecord r;
    r.kind = RecordKind::Pick;
    r.draw = draw;
    r.stage = stage;
    r.slot = slot;
    r.ticket = ticket;
    r.shown = shown;
    return r;
}

TEST(Journal, RecordsReadBackExactlyAndATornOneIsIgnored) {
    JournalRecord build;
    build.kind = RecordKind::Build;
    build.time = "2026-12-31 20:00:00";
    build.draw = 3;
    build.count = 40;
    build.plan = "5/10/20";
    build.mode = "姓名"_gbk;
    build.sha256 = Sha256Hex("x");
    // Names with a tab, a percent sign, a GBK character ending in a backslash, an equals
    // sign and bytes that are not GBK at all: all come back byte for byte.
    JournalRecord odd = Pick(3, 1, "三等奖1", 17, "张\t三%20\x9C\x5C=\x80\xFF");
    odd.time = "t";
    JournalRecord redraw;
    redraw.kind = RecordKind::Redraw;
    redraw.draw = 3;
    redraw.stage = 2;
    redraw.slot = "三等奖7";
    redraw.oldTicket = 9;
    redraw.oldShown = "李四"_gbk;
    redraw.ticket = 12;
    redraw.shown = "王五"_gbk;
    JournalRecord reset;
    reset.kind = RecordKind::Reset;
    reset.draw = 3;
    reset.board = {{"三等奖1", "a=b"}, {"特等奖1", ""}};
    // A reset of a programme's whole board: hundreds of places, one field each.
    JournalRecord bigReset = reset;
    bigReset.board.clear();
    for (int k = 1; k <= 600; ++k) {
        bigReset.board.emplace_back("幸运奖|" + std::to_string(k), "名字"_gbk);
    }
    JournalRecord end;
    end.kind = RecordKind::End;
    end.draw = 3;
    JournalRecord proof;
    proof.kind = RecordKind::Proof;
    proof.draw = 3;
    proof.fingerprint = Sha256Hex("list");
    proof.algorithm = "HMAC-SHA256-CTR/1";
    proof.commitment = Sha256Hex("seed");
    proof.outside = "骰子\t6 %1 = 3"_gbk;
    proof.seed = std::string(64, 'f');

    std::string bytes;
    const std::vector<JournalRecord> all = {build, proof, odd, redraw, reset, bigReset, end};
    for (const auto& r : all) {
        bytes += FormatRecord(r);
    }
    EXPECT_EQ(ParseJournal(bytes), all);
    // A person reads it: labelled fields, one record a line.
    EXPECT_NE(
        GbkToUtf8(FormatRecord(redraw)).find("补抽\t轮=2\t奖位=三等奖7\t原票号=9\t原显示为=李四"),
        std::string::npos);
    EXPECT_NE(GbkToUtf8(FormatRecord(proof))
                  .find("核验\t指纹=" + proof.fingerprint + "\t算法=HMAC-SHA256-CTR/1\t承诺=" +
                        proof.commitment + "\t外部值=骰子%096 %251 = 3\t种子=" + proof.seed),
              std::string::npos);

    // Torn at every byte of the last record: the earlier ones stay, the torn one is gone.
    const std::string lastLine = FormatRecord(end);
    for (std::size_t cut = 0; cut < lastLine.size(); ++cut) {
        const std::string torn = bytes.substr(0, bytes.size() - lastLine.size() + cut);
        const auto read = ParseJournal(torn);
        ASSERT_EQ(read.size(), all.size() - 1) << cut;
    }
    // A changed byte fails the check.
    std::string altered = FormatRecord(odd);
    altered[altered.find("17")] = '7';
    EXPECT_FALSE(ParseRecord(altered.substr(0, altered.size() - 2)));
}

class JournalOfADraw : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Start();
        h.services.AnswerAllMessages(true);
        h.services.AnswerAllQuestions(0);
        h.program->Session().plan = {5, 10, 20};
        h.program->Session().mode = DisplayMode::Number;
        h.model.SetCaption(ParticipantBox(), testing::Roster(40));
    }
    std::vector<JournalRecord> Records() { return ParseJournal(h.dir.Read("date/抽奖记录.txt")); }
    // The kinds of the records as letters: B build, P pick, R redraw, X reset, E end,
    // A abandon, K the proof that follows each build, L the tickets a draw leaves out, J all
    // taking part again, G a winner of a prize added on the night.
    std::string Kinds() {
        std::string kinds;
        for (const auto& r : Records()) {
            kinds += "BPRXEAKLJG"[static_cast<int>(r.kind)];
        }
        return kinds;
    }
    void Press() { h.Click(StartButton()); }
    Harness h;
};

TEST_F(JournalOfADraw, AWholeDraw) {
    for (int press = 0; press < 8; ++press) {
        Press();
    }
    EXPECT_EQ(Kinds(), "BK" + std::string(40, 'P') + "E");
    const auto records = Records();
    EXPECT_EQ(records[0].count, 40);
    EXPECT_EQ(records[0].plan, "5/10/20");
    EXPECT_EQ(records[0].sha256, Sha256Hex(testing::Roster(40)));
    EXPECT_EQ(GbkToUtf8(records[0].mode), "序号");
    // Picks name the slot the board shows them in and the text it shows.
    for (std::size_t i = 1; i <= 40; ++i) {
        const JournalRecord& r = records[i + 1];
        const int stage = static_cast<int>((i - 1) / 5) + 1;
        EXPECT_EQ(r.stage, stage);
        if (stage <= 7) {
            EXPECT_EQ(GbkToUtf8(h.model.Caption(Main(r.slot.c_str()))), std::to_string(r.ticket));
        } else {
            EXPECT_EQ(r.slot, i == 36 ? "特等奖1" : "");
        }
        EXPECT_EQ(r.shown, NumberToText(r.ticket));
    }
}

TEST_F(JournalOfADraw, OperatorSequences) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> act;
        std::string kinds;
    };
    const Case cases[] = {
        {"reset after two presses",
         [](Harness& run) {
             run.Click(StartButton());
             run.Click(StartButton());
             run.services.AnswerQuestion(1);  // tonight's winners stay out
             run.Click(ResetButton());
         },
         "BK" + std::string(10, 'P') + "X"},
        {"a press nested in the last pause of stage 4",
         [](Harness& run) {
             for (int i = 0; i < 3; ++i)
                 run.Click(StartButton());
             // In its 2 s pause, after the winners were shown big.
             run.At(11000 + kSpotlightMs, [&run] { run.Click(StartButton()); });
             run.Click(StartButton());
         },
         "BK" + std::string(25, 'P')},
        {"a redraw",
         [](Harness& run) {
             run.Click(StartButton());
             run.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
         },
         "BK" + std::string(5, 'P') + "R"},
        {"a reset of an empty board before any draw",
         [](Harness& run) { run.Click(ResetButton()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(std::filesystem::path(h.dir.path()) / "date" /
                                std::filesystem::u8path("抽奖记录.txt"));
        c.act(h);
        EXPECT_EQ(Kinds(), c.kinds);
        h.Click(ResetButton());
    }
    // The reset keeps the board it cleared.
    std::filesystem::remove(std::filesystem::path(h.dir.path()) / "date" /
                            std::filesystem::u8path("抽奖记录.txt"));
    Press();
    const std::string third1 = h.model.Caption(BoardSlot(Prize::Third, 1));
    h.services.AnswerQuestion(1);  // tonight's winners stay out
    h.Click(ResetButton());
    const auto records = Records();
    ASSERT_EQ(records.back().kind, RecordKind::Reset);
    ASSERT_EQ(records.back().board.size(), 5u);
    EXPECT_EQ(records.back().board[0], std::make_pair(std::string("三等奖1"), third1));
}

TEST_F(JournalOfADraw, TheRedrawRecordSaysWhoWasReplacedByWhom) {
    Press();
    const std::string before = h.model.Caption(BoardSlot(Prize::Third, 3));
    h.Input(BoardSlot(Prize::Third, 3), Event::DoubleClick);
    const JournalRecord r = Records().back();
    ASSERT_EQ(r.kind, RecordKind::Redraw);
    EXPECT_EQ(r.slot, "三等奖3");
    EXPECT_EQ(NumberToText(r.oldTicket), before);
    EXPECT_EQ(r.oldShown, before);
    EXPECT_EQ(r.shown, h.model.Caption(BoardSlot(Prize::Third, 3)));
    EXPECT_NE(r.ticket, r.oldTicket);
}

// The file keeps the last draws only; the draw numbers go on counting.
TEST_F(JournalOfADraw, TheJournalKeepsItsLastDraws) {
    for (int draw = 1; draw <= Journal::kKeptDraws + 5; ++draw) {
        Press();
        h.Click(ResetButton());
    }
    int builds = 0;
    for (const auto& r : Records()) {
        builds += r.kind == RecordKind::Build ? 1 : 0;
    }
    EXPECT_EQ(builds, Journal::kKeptDraws);
    EXPECT_EQ(Records().front().draw, 6);
    EXPECT_EQ(Records().back().draw, Journal::kKeptDraws + 5);
}

// A last line torn by a crash (or saved by an editor without its line end) does not swallow
// the records that follow it.
TEST_F(JournalOfADraw, RecordsAfterATornLineStayWhole) {
    h.dir.Write("date/抽奖记录.txt", "2026-12-31 20:00:00\t第1次\t抽中\t轮=1\t奖");
    Press();
    EXPECT_EQ(Kinds(), "BK" + std::string(5, 'P'));
}

// A journal that cannot be written tells the operator once, and the draw goes on.
TEST(Journal, AFailedWriteIsSaidOnceAndTheDrawGoesOn) {
    Harness h(false);  // no date folder
    h.Start();
    h.services.AnswerAllMessages(true);
    h.program->Session().plan = {5, 10, 20};
    h.model.SetCaption(ParticipantBox(), testing::Roster(40));
    h.Click(StartButton());
    h.Click(StartButton());
    EXPECT_EQ(h.program->Session().stage, 2);
    int warnings = 0;
    for (const auto& m : h.services.messages) {
        warnings += GbkToUtf8(m.text).find("抽奖记录无法写入") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

// A disk full for a moment: the new draw's start and first picks could not be written. They
// go to the disk with the next records, in order, so the file never holds picks of a draw
// without its start, and the draw numbers never repeat.
TEST_F(JournalOfADraw, RecordsThatCouldNotBeWrittenGoWithTheNext) {
    for (int press = 0; press < 8; ++press) {
        Press();
    }
    h.Click(ResetButton());
    const std::string file = h.dir.path() + "/date/抽奖记录.txt";
    const std::string before = h.dir.Read("date/抽奖记录.txt");
    std::filesystem::rename(file, file + ".away");
    std::filesystem::create_directory(file);  // nothing can be appended now
    Press();
    std::filesystem::remove(file);
    std::filesystem::rename(file + ".away", file);
    EXPECT_EQ(h.dir.Read("date/抽奖记录.txt"), before);
    Press();
    const auto records = Records();
    // Everyone takes part again (the reset's first answer), so the second draw has them all.
    ASSERT_EQ(Kinds(), "BK" + std::string(40, 'P') + "EXJ" + "BK" + std::string(10, 'P'));
    for (std::size_t i = records.size() - 12; i < records.size(); ++i) {
        EXPECT_EQ(records[i].draw, 2) << i;
    }
    h.Click(ResetButton());
    Press();
    EXPECT_EQ(Records().back().draw, 3);
}

// A journal too large to read whole (something else wrote into it) is moved aside, not
// ignored: its last draws stay in its place, the unfinished one is offered, and the draw
// numbers go on from its last.
TEST(Journal, AJournalTooLargeIsMovedAsideAndItsLastDrawsKept) {
    Harness h;
    const std::string list = testing::Roster(40);
    h.dir.Write("date/pos.ini", testing::Entry("lujing", h.dir.Write("名单.txt", list)) +
                                    testing::Entry("一等奖", "1") + testing::Entry("二等奖", "1") +
                                    testing::Entry("三等奖", "1"));
    std::string bytes(Journal::kMaxBytes, 'x');
    bytes += "\r\n";
    JournalRecord build;
    build.kind = RecordKind::Build;
    build.draw = 70;
    build.count = 40;
    build.sha256 = Sha256Hex(list);
    bytes += FormatRecord(build) + FormatRecord(Pick(70, 1, "三等奖1", 7, "7")) +
             FormatRecord(Pick(70, 1, "三等奖2", 8, "8")) +
             FormatRecord(Pick(70, 1, "三等奖3", 9, "9")) +
             FormatRecord(Pick(70, 1, "三等奖4", 10, "10")) +
             FormatRecord(Pick(70, 1, "三等奖5", 11, "11"));
    h.dir.Write("date/抽奖记录.txt", bytes);
    h.services.AnswerAllMessages(true);
    h.services.AnswerQuestion(0);
    h.Start();
    ASSERT_EQ(h.services.questionButtons.size(), 1u);
    EXPECT_EQ(h.program->Session().draw, 70);
    EXPECT_EQ(h.program->Session().stage, 1);
    EXPECT_EQ(h.model.Caption(BoardSlot(Prize::Third, 3)), "9");
    bool told = false;
    for (const auto& m : h.services.messages) {
        told = told || GbkToUtf8(m.text).find("太大") != std::string::npos;
    }
    EXPECT_TRUE(told);
    const std::string kept = h.dir.Read("date/抽奖记录.txt");
    EXPECT_LT(kept.size(), 4096u);
    EXPECT_EQ(ParseJournal(kept).front(), ParseJournal(FormatRecord(build)).front());
    std::size_t aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(h.dir.path() + "/date")) {
        if (e.path().filename().string().starts_with("抽奖记录-过大-")) {
            aside = e.file_size();
        }
    }
    EXPECT_EQ(aside, bytes.size());
    h.services.AnswerQuestion(0);  // clear the board
    h.Click(ResetButton());
    h.Click(StartButton());
    EXPECT_EQ(h.program->Session().draw, 71);
}

}  // namespace
}  // namespace lottery
