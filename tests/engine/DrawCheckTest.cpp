// A draw anyone can check: the journal and the list give back every winner, and any change
// to either is found and named.
#include "engine/DrawCheck.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>

#include "designs/Controls.h"
#include "journal/DrawProof.h"
#include "journal/Journal.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;

const char* const kJournal = "date/抽奖记录.txt";
const char* const kList = "date/本次抽奖名单.txt";

// A run directory whose remembered list is the 40 participants, names shown.
void Install(Harness& h) {
    const std::string path = h.dir.Write("名单.txt", testing::Roster(40));
    h.dir.Write("date/pos.ini", testing::Entry("lujing", path) + testing::Entry("一等奖", "1") +
                                    testing::Entry("二等奖", "1") + testing::Entry("三等奖", "1"));
    h.services.AnswerAllMessages(true);
    h.services.AnswerAllQuestions(0);
}

void Press(Harness& h, int untilStage) {
    while (h.program->Session().stage < untilStage) {
        h.Click(StartButton());
    }
}

// A whole draw with an outside value typed before it and an absent winner redrawn.
class CheckedDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        Install(h);
        h.Start();
        h.program->Session().mode = DisplayMode::Name;
        h.services.AnswerMenu("外部值");
        h.services.AnswerText("双色球 03 07 12 19 25 31+08"_gbk);
        h.Input(StagePicture(), Event::RightRelease);
        Press(h, 3);
        h.Input(BoardSlot(Prize::Third, 4), Event::DoubleClick);
        Press(h, 8);
        journal = h.dir.Read(kJournal);
        list = h.dir.Read(kList);
    }
    Harness h;
    std::string journal;
    std::string list;
};

// The journal with one record changed and written with a valid check, as a forger would.
std::string Altered(const std::string& journal, RecordKind kind,
                    const std::function<void(JournalRecord&)>& change) {
    std::vector<JournalRecord> records = ParseJournal(journal);
    const auto it = std::find_if(records.begin(), records.end(),
                                 [kind](const JournalRecord& r) { return r.kind == kind; });
    EXPECT_NE(it, records.end());
    change(*it);
    std::string out;
    for (const JournalRecord& r : records) {
        out += FormatRecord(r);
    }
    return out;
}

TEST_F(CheckedDraw, AnUntouchedDrawAgreesAndAnyChangeIsNamed) {
    const auto records = ParseJournal(journal);
    const auto firstPick = *std::find_if(records.begin(), records.end(),
                                         [](const auto& r) { return r.kind == RecordKind::Pick; });
    const auto proof = *std::find_if(records.begin(), records.end(),
                                     [](const auto& r) { return r.kind == RecordKind::Proof; });
    EXPECT_EQ(GbkToUtf8(proof.outside), "双色球 03 07 12 19 25 31+08");
    EXPECT_EQ(proof.algorithm, "HMAC-SHA256-CTR/1");
    EXPECT_EQ(proof.commitment, ToHex(Commitment(*FromHex(proof.seed))));

    std::string renamed = list;
    const std::size_t at = renamed.find("\r\n3"_gbk);
    ASSERT_NE(at, std::string::npos);
    renamed.replace(at, 2 + 1 + 6, "\r\n3"_gbk + "张三疯"_gbk);  // "3张三丰3" becomes "3张三疯3"

    struct Case {
        const char* what;
        std::string journal;
        std::string list;
        std::string says;  // UTF-8; empty when the draw agrees
    };
    const std::string draw = "不符：第" + std::to_string(firstPick.draw) + "次抽奖";
    const std::vector<Case> cases = {
        {"untouched", journal, list, ""},
        {"list kept as UTF-8", journal, GbkToUtf8(list), ""},
        {"one name changed in the list", journal, renamed, draw + "的名单指纹不符"},
        {"one ticket changed in the journal",
         Altered(journal, RecordKind::Pick, [](JournalRecord& r) { r.ticket = r.ticket % 40 + 1; }),
         list,
         draw + "第1次抽取（三等奖第1位）：记录的票号是 " +
             std::to_string(firstPick.ticket % 40 + 1) + "，按公式应为 " +
             std::to_string(firstPick.ticket) + "。"},
        {"a wrong seed",
         Altered(journal, RecordKind::Proof,
                 [](JournalRecord& r) { r.seed = std::string(64, 'a'); }),
         list, draw + "的种子与承诺值不符"},
        {"a wrong outside value",
         Altered(journal, RecordKind::Proof,
                 [](JournalRecord& r) { r.outside = "双色球 03 07 12 19 25 31+09"_gbk; }),
         list, draw + "第1次抽取（三等奖第1位）：记录的票号是 "},
        {"another generator",
         Altered(journal, RecordKind::Proof, [](JournalRecord& r) { r.algorithm = "MT19937"; }),
         list, draw + "用的算法 MT19937 不是"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawCheckResult result = CheckDraws(ParseJournal(c.journal), ListFileAsGbk(c.list));
        EXPECT_EQ(result.agrees, c.says.empty()) << result.report;
        if (c.says.empty()) {
            EXPECT_TRUE(result.report.ends_with("全部相符。\n")) << result.report;
        } else {
            const std::size_t last = result.report.rfind("不符：");
            ASSERT_NE(last, std::string::npos) << result.report;
            EXPECT_EQ(result.report.substr(last).rfind(c.says, 0), 0u) << result.report;
            EXPECT_EQ(result.report.find("全部相符"), std::string::npos);
        }
    }
}

// The report names every winner of the board with the name of their line, the redrawn one
// with whom they replaced.
TEST_F(CheckedDraw, TheReportListsTheWinnersAsTheBoardShowsThem) {
    const DrawCheckResult result = CheckDraws(ParseJournal(journal), list);
    ASSERT_TRUE(result.agrees) << result.report;
    for (const ControlRef& slot : BoardSlots()) {
        const std::string shown = h.Text(slot);
        if (shown != "待抽奖" && shown != " 待抽奖 ") {
            EXPECT_NE(result.report.find(" " + shown), std::string::npos) << shown;
        }
    }
    EXPECT_NE(result.report.find("  补抽 三等奖第4位：票号 "), std::string::npos);
    EXPECT_NE(result.report.find("  外部值：双色球 03 07 12 19 25 31+08\n"), std::string::npos);
    // One draw only, and only draws of its own list.
    EXPECT_FALSE(CheckDraws(ParseJournal(journal), list, 2).agrees);
    EXPECT_TRUE(CheckDraws(ParseJournal(journal), list, 1).agrees);
}

// "保存" writes the certificate beside the winners: what the draw was committed to, the
// seed, and every pick in order with its place in the pool, which replayed on the pool
// gives the tickets again.
TEST_F(CheckedDraw, SavingWritesACertificateBesideTheWinners) {
    h.services.AnswerDialog(Utf8ToGbk(h.dir.path() + "/年会"));
    h.Click(SaveButton());
    const std::string text = GbkToUtf8(h.dir.Read("年会-核验证书.txt"));
    EXPECT_NE(GbkToUtf8(h.services.messages.back().text).find("核验证书位于"), std::string::npos);
    const auto records = ParseJournal(journal);
    const JournalRecord proof = *std::find_if(
        records.begin(), records.end(), [](const auto& r) { return r.kind == RecordKind::Proof; });
    for (const std::string& line :
         {"名单指纹（名单每行加换行符的 SHA-256）：" + proof.fingerprint,
          "承诺值（种子的 SHA-256，第一次抽奖前显示在屏幕上）：" + proof.commitment,
          "种子：" + proof.seed, std::string("外部值：双色球 03 07 12 19 25 31+08"),
          std::string("算法：HMAC-SHA256-CTR/1"),
          std::string("参与人数：40    奖项（一/二/三等奖人数）：5/10/20")}) {
        EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line;
    }
    std::vector<int> pool(40);
    std::iota(pool.begin(), pool.end(), 1);
    int picks = 0;
    for (const JournalRecord& r : records) {
        if (r.kind != RecordKind::Pick && r.kind != RecordKind::Redraw) {
            continue;
        }
        // "  7. 补抽 三等奖第4位  票号 38  孙八丁  奖池 34 人中的位置 31"
        const std::string marker = "  " + std::to_string(++picks) + ". ";
        const std::size_t at = text.find("\r\n" + marker);
        ASSERT_NE(at, std::string::npos) << marker;
        const std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
        EXPECT_NE(line.find("票号 " + std::to_string(r.ticket) + "  "), std::string::npos) << line;
        const std::size_t place = line.rfind("的位置 ");
        ASSERT_NE(place, std::string::npos) << line;
        const auto position = static_cast<std::size_t>(std::stoi(line.substr(place + 10)));
        ASSERT_LT(position, pool.size());
        EXPECT_EQ(pool[position], r.ticket) << line;
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(position));
    }
    // Forty picks and a redraw from a pool of forty: the last press finds it dry.
    EXPECT_EQ(picks, 40);
    EXPECT_TRUE(pool.empty());
}

// Until the first press the stage shows what the draw is committed to: the count, the
// fingerprint of the list as it stands and the commitment, in full in the QR code; the
// journal's proof then holds exactly those. A reset commits to a new seed.
TEST(DrawCheck, TheStageShowsTheCommitmentUntilTheFirstPress) {
    Harness h;
    Install(h);
    h.Start();
    const ControlRef frame = ProofFrame();
    const auto code = [&h] { return h.Text(ProofCode()); };
    const auto field = [&code](const std::string& key) {
        const std::string text = code();
        const std::size_t at = text.find("\n" + key + "=");
        return at == std::string::npos ? std::string("?")
                                       : text.substr(at + key.size() + 2,
                                                     text.find('\n', at + 1) - at - key.size() - 2);
    };
    EXPECT_TRUE(h.model.Visible(frame));
    EXPECT_FALSE(h.model.Disabled(OutsideValueItem()));
    // The frame sits in the stage's bottom right corner, clear of the start button.
    const Control& placed = h.model.At(frame);
    const Control& stage = h.model.At(MainWindowRef());
    EXPECT_EQ(placed.left + placed.width + 16, stage.width);
    EXPECT_EQ(placed.top + placed.height + 16, stage.height);

    const std::string fingerprint = ToHex(ListFingerprint(SplitLines(testing::Roster(40))));
    EXPECT_EQ(code().rfind("LUCKYDRAW-PROOF/1\nN=40\nFP=" + fingerprint + "\nC=", 0), 0u);
    const std::string shownCommitment = field("C");
    EXPECT_EQ(h.Text(ProofText()), "抽奖核验\n参与人数：40\n名单指纹：" +
                                       fingerprint.substr(0, 16) + "\n承诺值：" +
                                       shownCommitment.substr(0, 16) + "\n外部值：无");

    // The list in the box is what counts: one more line, another fingerprint.
    h.model.SetCaption(ParticipantBox(), testing::Roster(41));
    EXPECT_EQ(field("N"), "41");
    EXPECT_EQ(field("FP"), ToHex(ListFingerprint(SplitLines(testing::Roster(41)))));
    EXPECT_EQ(field("C"), shownCommitment);

    // An outside value: too long is refused and asked again, cancel keeps the last.
    h.services.AnswerMenu("外部值");
    h.services.AnswerText(std::string(65, '7'));
    h.services.AnswerText("  骰子 6 2 5  "_gbk);
    h.Input(StagePicture(), Event::RightRelease);
    EXPECT_NE(GbkToUtf8(h.services.messages[h.services.messages.size() - 2].text)
                  .find("外部值最多 64 个字符，这个有 65 个"),
              std::string::npos);
    // The panel opens the same menu as the background around it.
    h.services.AnswerMenu("外部值");
    h.services.AnswerText(std::nullopt);
    const std::size_t menus = h.services.menus.size();
    h.Input(ProofCode(), Event::RightRelease);
    EXPECT_EQ(h.services.menus.size(), menus + 1);
    EXPECT_EQ(code().substr(code().rfind("OUT=") + 4), "骰子 6 2 5");
    EXPECT_NE(h.Text(ProofText()).find("\n外部值：骰子 6 2 5"), std::string::npos);

    h.Click(StartButton());
    EXPECT_FALSE(h.model.Visible(frame));
    EXPECT_TRUE(h.model.Disabled(OutsideValueItem()));
    const auto records = ParseJournal(h.dir.Read(kJournal));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].kind, RecordKind::Build);
    EXPECT_EQ(records[1].kind, RecordKind::Proof);
    EXPECT_EQ(records[1].commitment, shownCommitment);
    EXPECT_EQ(records[1].fingerprint, field("FP"));
    EXPECT_EQ(GbkToUtf8(records[1].outside), "骰子 6 2 5");
    // Too late for an outside value now.
    const std::size_t asked = h.services.messages.size();
    h.Input(OutsideValueItem(), Event::Selected);  // disabled: nothing
    h.model.Raise(OutsideValueItem(), Event::Selected);
    ASSERT_EQ(h.services.messages.size(), asked + 1);
    EXPECT_NE(GbkToUtf8(h.services.messages.back().text).find("抽奖已经开始"), std::string::npos);

    h.Click(ResetButton());
    EXPECT_TRUE(h.model.Visible(frame));
    EXPECT_NE(field("C"), shownCommitment);
    EXPECT_EQ(code().substr(code().rfind("OUT=")), "OUT=");
}

// Killed in the middle, restored and drawn to the end: the draw checks like one that never
// stopped, also after a reset that starts the next draw.
TEST(DrawCheck, ARestoredDrawAgrees) {
    for (int presses : {1, 4, 7}) {
        SCOPED_TRACE(presses);
        auto first = std::make_unique<Harness>();
        Install(*first);
        first->Start();
        Press(*first, presses);
        first->Input(BoardSlot(Prize::Third, 1), Event::DoubleClick);

        Harness again(first->dir);
        Install(again);
        again.Start();
        ASSERT_EQ(again.program->Session().stage, presses);
        Press(again, 8);
        again.Click(ResetButton());
        Press(again, 2);
        const auto records = ParseJournal(again.dir.Read(kJournal));
        const DrawCheckResult result = CheckDraws(records, again.dir.Read(kList));
        EXPECT_TRUE(result.agrees) << result.report;
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const auto& r) { return r.kind == RecordKind::Proof; }),
                  2);
    }
}

// A journal of an older version restores and draws as before; it has nothing to check.
TEST(DrawCheck, AnOlderJournalIsSkipped) {
    Harness h;
    Install(h);
    h.Start();
    Press(h, 2);
    std::string older;
    for (const JournalRecord& r : ParseJournal(h.dir.Read(kJournal))) {
        if (r.kind != RecordKind::Proof) {
            older += FormatRecord(r);
        }
    }
    const DrawCheckResult result = CheckDraws(ParseJournal(older), h.dir.Read(kList));
    EXPECT_FALSE(result.agrees);
    EXPECT_EQ(result.report,
              "第1次抽奖没有核验记录（旧版本的抽奖），跳过。\n抽奖记录里没有可以核对的抽奖。\n");

    h.dir.Write(kJournal, older);
    Harness again(h.dir);
    Install(again);
    again.Start();
    EXPECT_EQ(again.program->Session().stage, 2);
    Press(again, 8);
    EXPECT_EQ(again.program->Session().stage, 8);
    EXPECT_FALSE(CheckDraws(ParseJournal(again.dir.Read(kJournal)), again.dir.Read(kList)).agrees);
}

// The stand-alone script gives the same report and the same answer as the program, on the
// files the program wrote and on altered ones.
TEST_F(CheckedDraw, TheScriptAgreesWithTheProgram) {
    if (std::system("python3 -c '' 2>/dev/null") != 0) {
        GTEST_SKIP() << "no python3";
    }
    const std::string script = LUCKYDRAW_SOURCE_DIR "/scripts/verify-draw.py";
    const std::vector<std::pair<std::string, std::string>> files = {
        {journal, list},
        {Altered(journal, RecordKind::Pick, [](JournalRecord& r) { r.ticket = r.ticket % 40 + 1; }),
         list},
        {journal, GbkToUtf8(list)},
    };
    for (const auto& [j, l] : files) {
        const std::string jPath = h.dir.Write("check/journal.txt", j);
        const std::string lPath = h.dir.Write("check/list.txt", l);
        const std::string outPath = h.dir.path() + "/check/out.txt";
        const int status = std::system(
            ("python3 '" + script + "' '" + jPath + "' '" + lPath + "' > '" + outPath + "'")
                .c_str());
        const DrawCheckResult result = CheckDraws(ParseJournal(j), ListFileAsGbk(l));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), result.agrees ? 0 : 1);
        EXPECT_EQ(h.dir.Read("check/out.txt"), result.report);
    }
}

// A draw from a list whose lines carry their spreadsheet columns checks like any other: the
// report names each winner by the name alone, and the script says the same.
TEST(DrawCheck, AListWithColumnsNamesTheWinnersAlone) {
    Harness h;
    std::string roster;
    for (int i = 1; i <= 40; ++i) {
        roster += NumberToText(i) + (i % 2 == 0 ? "李娜"_gbk : "王芳"_gbk) + NumberToText(i) +
                  "\t工号：E"_gbk + NumberToText(i) + "\t部门：销售部"_gbk + "\r\n";
    }
    const std::string path = h.dir.Write("名单.txt", roster);
    h.dir.Write("date/pos.ini", testing::Entry("lujing", path));
    h.services.AnswerAllMessages(true);
    h.services.AnswerAllQuestions(0);
    h.Start();
    h.program->Session().mode = DisplayMode::Name;
    Press(h, 8);
    const std::string journal = h.dir.Read(kJournal);
    const std::string list = h.dir.Read(kList);
    const DrawCheckResult result = CheckDraws(ParseJournal(journal), list);
    EXPECT_TRUE(result.agrees) << result.report;
    EXPECT_NE(result.report.find(" 李娜"), std::string::npos) << result.report;
    EXPECT_EQ(result.report.find("工号"), std::string::npos) << result.report;
    if (std::system("python3 -c '' 2>/dev/null") == 0) {
        const std::string jPath = h.dir.Write("check/journal.txt", journal);
        const std::string lPath = h.dir.Write("check/list.txt", list);
        const int status =
            std::system(("python3 '" LUCKYDRAW_SOURCE_DIR "/scripts/verify-draw.py' '" + jPath +
                         "' '" + lPath + "' > '" + h.dir.path() + "/check/out.txt'")
                            .c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(h.dir.Read("check/out.txt"), result.report);
    }
}

}  // namespace
}  // namespace lottery
