/*
 * Checks saving the winners board. Pressing save, or taking the save item from the stage's
 * right-click menu, opens a file dialog. The chosen path, given without an extension, gets three
 * files: .txt holds the board as GBK text with CRLF, 1.bmp holds a screenshot and .xlsx holds the
 * workbook. One message box then reports the paths or the failure. The Harness fakes the dialog,
 * the message box and the screenshot, so each answer is queued before the click that uses it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

// The fixture writes this title onto the board, and every expected text file and success message
// starts with it.
const char* const kTitle = "2017年获奖名单";

// The winners file of a board no stage has touched. Line 23 narrows two joiners to four
// blanks, which " 待抽奖 " in 三等奖7 happens to make up for.
const char* const kUntouchedBoard =
    "2017年获奖名单\r\n"
    "\r\n"
    "\r\n"
    "特等奖一名\r\n"
    "\r\n"
    "待抽奖\r\n"
    "\r\n"
    "\r\n"
    "一等奖五名\r\n"
    "\r\n"
    "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖\r\n"
    "\r\n"
    "\r\n"
    "二等奖十名\r\n"
    "\r\n"
    "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖\r\n"
    "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖\r\n"
    "\r\n"
    "\r\n"
    "三等奖二十名\r\n"
    "\r\n"
    "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖\r\n"
    "待抽奖    "
    " 待抽奖 "
    "    待抽奖     待抽奖     待抽奖\r\n"
    "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖\r\n"
    "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖";

class WinnersExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Start();
        h.SetText(WinnersTitle(), kTitle);
    }
    // The GBK path of a file in the run directory.
    std::string Path(const std::string& utf8Name) const {
        return h.dir.path() + "/" + Utf8ToGbk(utf8Name);
    }
    // Reads the file's bytes and turns them from GBK into UTF-8, so they compare with this file's
    // UTF-8 literals.
    std::string File(const std::string& utf8Name) const { return GbkToUtf8(h.dir.Read(utf8Name)); }
    bool Exists(const std::string& utf8Name) const {
        return std::filesystem::exists(std::filesystem::path(h.dir.path()) /
                                       std::filesystem::u8path(utf8Name));
    }
    // Queues the path and an answer to the message box, then clicks save. The name carries no
    // extension; the save adds it.
    void SaveAs(const std::string& utf8Name) {
        h.services.AnswerDialog(Path(utf8Name));
        h.services.AnswerMessage();
        h.Click(SaveButton());
    }
    // A save turns the board tabs to page 0, while a cancel leaves the page where it was.
    int Page() const { return h.model.At(BoardTabs()).currentPage; }

    Harness h;
};

TEST_F(WinnersExportTest, UntouchedBoardWithScreenshotAndMessage) {
    h.model.SetCurrentPage(BoardTabs(), 1);
    SaveAs("获奖名单");

    ASSERT_EQ(h.services.dialogs.size(), 1u);
    const auto& dialog = h.services.dialogs[0];
    EXPECT_EQ(dialog.dialog, WinnersFileDialog());
    EXPECT_EQ(dialog.kind, 1);
    EXPECT_EQ(GbkToUtf8(dialog.fileName), "获奖名单");
    EXPECT_EQ(GbkToUtf8(dialog.filter), "文本文档（*.txt）|（*.txt）");

    // The text file is the whole untouched board, and the picture takes the same name with 1
    // before .bmp. The tabs end on page 0 although the test began on page 1.
    EXPECT_EQ(File("获奖名单.txt"), kUntouchedBoard);
    EXPECT_EQ(h.dir.Read("获奖名单1.bmp"), h.services.screenshotBytes);
    EXPECT_EQ(Page(), 0);
    ASSERT_EQ(h.services.messages.size(), 1u);
    const auto& message = h.services.messages[0];
    // The success message holds the title, then the text path after 位于, then the workbook path
    // after 表格位于, each on its own CRLF line. It shows an information icon and an empty caption.
    EXPECT_EQ(GbkToUtf8(message.text), std::string(kTitle) + "\r\n位于" +
                                           GbkToUtf8(Path("获奖名单")) + ".txt\r\n表格位于" +
                                           GbkToUtf8(Path("获奖名单")) + ".xlsx");
    EXPECT_EQ(message.icon, kIconInformation);
    EXPECT_EQ(message.title, "");
}

TEST_F(WinnersExportTest, SecondSaveFromTheMenuOffersThePathAndReplacesBothFiles) {
    SaveAs("获奖名单");
    h.SetText(SpecialPrizeSlot(), "陈一木");
    h.services.screenshotBytes = "BM-second";

    h.services.AnswerDialog(Path("获奖名单"));
    h.services.AnswerMessage();
    h.services.AnswerMenu(SaveWinnersItem().control);
    // A right release on the stage picture opens the menu, whose queued answer is the save item.
    // The second dialog then opens with the whole path chosen the first time.
    h.Input(StagePicture(), Event::RightRelease);

    ASSERT_EQ(h.services.dialogs.size(), 2u);
    EXPECT_EQ(h.services.dialogs[1].fileName, Path("获奖名单"));
    // The new text holds the winner set on the special-prize slot, and the picture holds the
    // second screenshot, so both files were replaced.
    EXPECT_NE(File("获奖名单.txt").find("\r\n陈一木\r\n"), std::string::npos);
    EXPECT_EQ(h.dir.Read("获奖名单1.bmp"), "BM-second");
    EXPECT_EQ(h.services.messages.size(), 2u);
}

// Part way through a draw of the designed board: the slots the stages filled hold their
// winners, the others still say 待抽奖, every slot in its place. (Other plans have boards of
// their own: WinnersProgrammeTest.)
TEST_F(WinnersExportTest, BoardPartWayThroughAClassicDraw) {
    h.program->Session().plan = {5, 10, 20};
    h.model.SetCaption(ParticipantBox(), testing::Roster(40));
    h.services.AnswerAllMessages(true);
    // After five presses, with every confirmation answered yes, the stage is 5. The board below
    // expects all twenty third-prize slots and the first five second-prize slots to be filled.
    for (int press = 0; press < 5; ++press) {
        h.Click(StartButton());
    }
    ASSERT_EQ(h.program->Session().stage, 5);
    SaveAs("获奖名单");

    // {slot} stands for a slot the draw filled.
    const std::vector<std::string> expected = {
        kTitle,
        "",
        "",
        "特等奖一名",
        "",
        "待抽奖",
        "",
        "",
        "一等奖五名",
        "",
        "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖",
        "",
        "",
        "二等奖十名",
        "",
        "{二等奖1}     {二等奖2}     {二等奖3}     {二等奖4}     {二等奖5}",
        "待抽奖     待抽奖     待抽奖     待抽奖     待抽奖",
        "",
        "",
        "三等奖二十名",
        "",
        "{三等奖1}     {三等奖2}     {三等奖3}     {三等奖4}     {三等奖5}",
        "{三等奖6}    {三等奖7}    {三等奖8}     {三等奖9}     {三等奖10}",
        "{三等奖11}     {三等奖12}     {三等奖13}     {三等奖14}     {三等奖15}",
        "{三等奖16}     {三等奖17}     {三等奖18}     {三等奖19}     {三等奖20}",
    };
    std::string file;
    for (const std::string& line : expected) {
        std::string filled = line;
        // Each {slot} is replaced by the caption of the board control with that key, which must
        // hold a winner rather than being empty or 待抽奖. The narrower joiners around 三等奖7 and 三等奖8
        // stay as they are on the untouched board.
        for (std::size_t open; (open = filled.find('{')) != std::string::npos;) {
            const std::size_t close = filled.find('}', open);
            const std::string slot = filled.substr(open + 1, close - open - 1);
            const std::string caption = h.Text(Main(slot.c_str()));
            EXPECT_TRUE(caption != "" && caption != "待抽奖") << slot << " holds " << caption;
            filled.replace(open, close - open + 1, caption);
        }
        // Compares addresses to find the first line, so CRLF goes only between lines and the
        // expected text ends without a break, as the saved file does.
        if (&line != &expected.front()) {
            file += "\r\n";
        }
        file += filled;
    }
    EXPECT_EQ(File("获奖名单.txt"), file);
}

// The picture is of the stage as the hall sees it: the top bar, open for its 保  存, is
// hidden for the shot and back as it was afterwards.
TEST_F(WinnersExportTest, TheScreenshotLeavesTheTopBarOut) {
    // With the pointer resting at the top edge, the top bar is expected to be open at top 0 after
    // Advance(50), before the save begins.
    h.services.SetMouse({500, 2});
    h.Advance(50);
    ASSERT_EQ(h.model.At(TopBar()).top, 0);
    ASSERT_TRUE(h.model.Visible(TopBar()));
    std::vector<bool> barInShot;
    // The hook runs at each screenshot and records whether the bar was visible at that moment; a
    // single entry means exactly one shot was taken for the save.
    h.services.onScreenshot = [&] { barInShot.push_back(h.model.Visible(TopBar())); };
    h.services.screenshotBytes = "BM-stage";
    SaveAs("获奖名单");
    EXPECT_EQ(barInShot, std::vector<bool>{false});
    EXPECT_EQ(h.dir.Read("获奖名单1.bmp"), "BM-stage");
    EXPECT_TRUE(h.model.Visible(TopBar()));
    EXPECT_EQ(h.model.At(TopBar()).top, 0);
}

TEST_F(WinnersExportTest, ATypedSuffixIsKeptAndTxtStillAppended) {
    SaveAs("名单.txt");
    EXPECT_EQ(File("名单.txt.txt"), kUntouchedBoard);
    EXPECT_EQ(h.dir.Read("名单.txt1.bmp"), h.services.screenshotBytes);
    // Only the .txt.txt name is written, and nothing lands at the name as it was typed.
    EXPECT_FALSE(Exists("名单.txt"));
}

// The board is read before the dialog opens; the title of the message after the write.
TEST_F(WinnersExportTest, TheFilesHoldTheBoardAsItWasWhenTheDialogOpened) {
    // At time 5 the slot, the title and the screenshot bytes change while the dialog, answered at
    // 10, is still open.
    h.At(5, [&] {
        h.SetText(SpecialPrizeSlot(), "吴三禾");
        h.SetText(WinnersTitle(), "新标题");
        h.services.screenshotBytes = "BM-later";
    });
    h.services.AnswerDialog(Path("获奖名单"), 10);
    h.services.AnswerMessage();
    // These are the bytes the screenshot service held before the dialog opened; the saved picture
    // must match them and not BM-later.
    const std::string picture = h.services.screenshotBytes;
    h.Click(SaveButton());
    EXPECT_EQ(File("获奖名单.txt"), kUntouchedBoard);
    EXPECT_EQ(h.dir.Read("获奖名单1.bmp"), picture);  // the picture of that same board
    ASSERT_EQ(h.services.messages.size(), 1u);
    EXPECT_EQ(GbkToUtf8(h.services.messages[0].text),
              "新标题\r\n位于" + GbkToUtf8(Path("获奖名单")) + ".txt\r\n表格位于" +
                  GbkToUtf8(Path("获奖名单")) + ".xlsx");
}

TEST_F(WinnersExportTest, CancelWritesNothingAndKeepsThePage) {
    h.model.SetCurrentPage(BoardTabs(), 1);
    // With no path answered, the dialog counts as cancelled: nothing is written, no message shows,
    // and the dialog keeps its default name.
    h.services.AnswerDialog(std::nullopt);
    h.Click(SaveButton());
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_FALSE(Exists("获奖名单.txt"));
    EXPECT_FALSE(Exists("获奖名单1.bmp"));
    EXPECT_EQ(GbkToUtf8(h.model.At(WinnersFileDialog()).fileName), "获奖名单");
}

TEST_F(WinnersExportTest, AFailedWriteSaysSoAndLeavesFilesAlone) {
    const std::filesystem::path locked =
        std::filesystem::path(h.dir.path()) / std::filesystem::u8path("锁定.txt");
    h.dir.Write("锁定.txt", "old list");
    h.dir.Write("锁定1.bmp", "old picture");
    // The read-only text file makes the write fail. The picture beside it stays writable, so its
    // unchanged content shows that a failed text write writes no picture either.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);

    for (const char* name : {"没有的文件夹/获奖名单", "锁定"}) {
        SCOPED_TRACE(name);
        h.services.messages.clear();
        SaveAs(name);
        ASSERT_EQ(h.services.messages.size(), 1u);
        const std::string said = GbkToUtf8(h.services.messages[0].text);
        EXPECT_TRUE(said.starts_with("写出数据失败：无法写入 " + GbkToUtf8(Path(name)) + ".txt（"))
            << said;
        EXPECT_NE(said.find("原有的文件都没有改动"), std::string::npos) << said;
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        EXPECT_EQ(h.services.messages[0].title, "");
        // The dialog keeps the failed path for the next save.
        EXPECT_EQ(h.model.At(WinnersFileDialog()).fileName, Path(name));
    }
    EXPECT_FALSE(Exists("没有的文件夹"));
    EXPECT_EQ(h.dir.Read("锁定.txt"), "old list");
    EXPECT_EQ(h.dir.Read("锁定1.bmp"), "old picture");
}

// A picture that cannot be taken or written is named, and the earlier picture of the name,
// which stays, is called what it is: never a success box beside a stale picture.
TEST_F(WinnersExportTest, AFailedScreenshotIsNamedAndTheEarlierPictureToo) {
    struct Case {
        const char* name;
        bool taken;  // the screenshot itself
        const char* why;
    };
    // The first case gets no screenshot bytes at all. The second gets bytes but cannot write over
    // the read-only earlier picture. The text and the workbook are saved in both cases.
    for (const Case& c :
         {Case{"截不到", false, "无法截取屏幕"}, Case{"写不下", true, "没有写入权限"}}) {
        SCOPED_TRACE(c.name);
        const std::string picture = std::string(c.name) + "1.bmp";
        h.dir.Write(picture, "earlier picture");
        if (c.taken) {
            std::filesystem::permissions(
                std::filesystem::path(h.dir.path()) / std::filesystem::u8path(picture),
                std::filesystem::perms::owner_read);
        }
        h.services.screenshotBytes = c.taken ? "BM-new" : "";
        h.services.messages.clear();
        SaveAs(c.name);
        EXPECT_EQ(File(std::string(c.name) + ".txt"), kUntouchedBoard);
        EXPECT_TRUE(Exists(std::string(c.name) + ".xlsx"));
        EXPECT_EQ(h.dir.Read(picture), "earlier picture");
        ASSERT_EQ(h.services.messages.size(), 1u);
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        const std::string said = GbkToUtf8(h.services.messages[0].text);
        // The single error message names the picture path with its reason and notes that the old
        // picture is still there; it then says where the text was saved.
        EXPECT_NE(said.find("截图 " + GbkToUtf8(Path(c.name)) + "1.bmp：" + c.why +
                            "（同名的旧文件还在，那是以前保存的，不是这次的结果）"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("名单文本已保存在 " + GbkToUtf8(Path(c.name)) + ".txt"),
                  std::string::npos)
            << said;
    }
}

}  // namespace
}  // namespace lottery
