#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "settings/IniText.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Entry;
using testing::Harness;

class ParticipantFiles : public ::testing::Test {
  protected:
    void SetUp() override { Start(); }
    void Start() {
        h.Start();
        h.model.SetVisible(ConfigWindowRef(), true);
    }
    // The GBK path of a file below the run directory (UTF-8 relative name).
    std::string PathOf(const std::string& relative) {
        return Utf8ToGbk(h.dir.path() + "/" + relative);
    }
    void Import(const std::string& gbkPath) {
        h.services.AnswerDialog(gbkPath);
        h.Click(Config("按钮3"));
    }
    std::string Remembered() {
        return IniRead(h.dir.path() + "/date/pos.ini", "lujing", "lujing", "<none>");
    }
    std::string List() { return h.model.Caption(Config("编辑框1")); }
    std::string Count() { return h.Text(Config("编辑人数")); }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& m : h.services.messages) {
            texts.push_back(GbkToUtf8(m.text));
        }
        return texts;
    }
    // The save button's caption seen while the save waits, and after it.
    std::string SaveWatchingCaption() {
        std::string during;
        h.At(100, [&] { during = h.Text(Config("按钮8")); });
        h.Click(Config("按钮8"));
        h.Advance(1000);
        return during;
    }
    Harness h;
};

TEST_F(ParticipantFiles, LinesAreCountedOnImportAndSave) {
    const std::string summary =
        "抽奖人数一共为:11---开始抽奖人为:1陈一木1---结束抽奖人为:11陈一木11";
    struct Case {
        const char* what;
        std::string text;  // GBK
        const char* count;
        bool summary;
    };
    const Case cases[] = {
        {"ten lines", testing::Roster(10), "10", false},
        {"eleven lines", testing::Roster(11), "11", true},
        {"final line break", testing::Roster(11) + "\r\n", "11", true},
        {"empty middle line", "1陈一木1\r\n\r\n3张三丰3"_gbk, "3", false},
        {"bare line feeds", "1陈一木1\n2吴三禾2\n3张三丰3"_gbk, "1", false},
        {"empty file", "", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.services.messages.clear();
        h.SetText(Config("编辑框1"), "1旧1");
        const std::string path = PathOf("名单.txt");
        h.dir.Write("名单.txt", c.text);
        if (c.summary) {
            h.services.AnswerMessage();
        }
        Import(path);
        EXPECT_EQ(List(), c.text);
        EXPECT_EQ(Count(), c.count);
        EXPECT_EQ(h.model.Caption(Config("透明标签2")), path);
        EXPECT_EQ(Remembered(), path);

        h.SetText(Config("编辑人数"), "");
        if (c.summary) {
            h.services.AnswerMessage();
        }
        SaveWatchingCaption();
        EXPECT_EQ(h.dir.Read("名单.txt"), c.text);
        EXPECT_EQ(Count(), c.count);
        const std::vector<std::string> expected =
            c.summary ? std::vector<std::string>{summary, summary} : std::vector<std::string>{};
        EXPECT_EQ(Messages(), expected);
        for (const auto& m : h.services.messages) {
            EXPECT_EQ(GbkToUtf8(m.title), "请核对信息");
        }
    }
}

TEST_F(ParticipantFiles, SaveWritesTheBoxAndImportGivesItBack) {
    const std::string path = PathOf("名单.txt");
    h.dir.Write("名单.txt", testing::Roster(3));
    Import(path);
    const std::string edited = "1陈一木1\r\n2吴三禾2\r\n\r\n4[李]\\四4\r\n"_gbk;
    h.model.SetCaption(Config("编辑框1"), edited);

    // The caption says so while events go on, then reads as designed again.
    EXPECT_EQ(SaveWatchingCaption(), "保存成功");
    EXPECT_EQ(h.Text(Config("按钮8")), "保存txt抽奖人");
    EXPECT_EQ(h.dir.Read("名单.txt"), edited);  // no zero byte, no byte-order mark
    EXPECT_EQ(Count(), "4");

    h.SetText(Config("编辑框1"), "");
    Import(path);
    EXPECT_EQ(List(), edited);
}

TEST_F(ParticipantFiles, ImportStopsAtAZeroByte) {
    h.dir.Write("utf16.txt", std::string("1\0a\0", 4));
    h.dir.Write("zero.txt", "1甲1\r\n2乙2"_gbk + std::string("\0\r\n", 3) + "3丙3"_gbk);
    Import(PathOf("zero.txt"));
    EXPECT_EQ(GbkToUtf8(List()), "1甲1\r\n2乙2");
    EXPECT_EQ(Count(), "2");
    Import(PathOf("utf16.txt"));
    EXPECT_EQ(List(), "1");
}

// The list loaded at start from the remembered file is not a licence to overwrite it.
TEST(ParticipantFilesAtStart, SaveBeforeAnyImportIsRefused) {
    Harness h;
    const std::string remembered = h.dir.Write("上次.txt", testing::Roster(3));
    h.dir.Write("date/pos.ini", Entry("lujing", remembered));
    h.Start();
    h.model.SetVisible(ConfigWindowRef(), true);
    ASSERT_EQ(h.model.Caption(Config("编辑框1")), testing::Roster(3));
    h.SetText(Config("编辑框1"), "1甲1");
    h.services.AnswerMessage();
    h.Click(Config("按钮8"));
    ASSERT_EQ(h.services.messages.size(), 1u);
    EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "先导入抽奖人数txt");
    EXPECT_EQ(h.services.messages[0].title, "");
    EXPECT_EQ(h.dir.Read("上次.txt"), testing::Roster(3));
    EXPECT_EQ(h.Text(Config("按钮8")), "保存txt抽奖人");
    EXPECT_EQ(h.Text(Config("编辑人数")), "52");
}

// A save that cannot write must not claim success.
TEST_F(ParticipantFiles, AFailedSaveSaysSo) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;  // given the folder's native path
        bool fileStays;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& folder) { ::chmod((folder + "/名单.txt").c_str(), 0444); }, true},
        {"folder gone", [](const std::string& folder) { std::filesystem::remove_all(folder); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = h.dir.path() + "/" + c.what;
        h.dir.Write(std::string(c.what) + "/名单.txt", testing::Roster(3));
        Import(Utf8ToGbk(folder + "/名单.txt"));
        c.spoil(folder);
        h.SetText(Config("编辑框1"), "1甲1");
        h.SetText(Config("编辑人数"), "9");
        h.services.messages.clear();
        h.services.AnswerMessage();
        EXPECT_EQ(SaveWatchingCaption(), "保存txt抽奖人");
        ASSERT_EQ(h.services.messages.size(), 1u);
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "写出数据失败");
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        EXPECT_EQ(h.Text(Config("按钮8")), "保存txt抽奖人");
        EXPECT_EQ(Count(), "9");
        EXPECT_EQ(std::filesystem::exists(folder + "/名单.txt"), c.fileStays);
        if (c.fileStays) {
            EXPECT_EQ(h.dir.Read(std::string(c.what) + "/名单.txt"), testing::Roster(3));
        }
    }
}

// What cannot be a participant list: at start the list stays empty as for a missing file;
// on import the operator is told and keeps the list, and the remembered path stays.
TEST_F(ParticipantFiles, FoldersDevicesAndHugeFilesAreNoLists) {
    struct Case {
        const char* what;
        std::function<std::string(const testing::TempDir&)> make;  // returns a GBK path
    };
    const Case cases[] = {
        {"folder",
         [](const testing::TempDir& d) {
             std::filesystem::create_directories(d.path() + "/名单.txt");
             return Utf8ToGbk(d.path() + "/名单.txt");
         }},
        {"fifo",
         [](const testing::TempDir& d) {
             ::mkfifo((d.path() + "/管道.txt").c_str(), 0644);
             return Utf8ToGbk(d.path() + "/管道.txt");
         }},
        {"device", [](const testing::TempDir&) { return std::string("/dev/zero"); }},
        {"larger than 64 MiB",
         [](const testing::TempDir& d) {
             const std::string path = d.Write("大.txt", "");
             std::filesystem::resize_file(path, kMaxFileBytes + 1);  // sparse: no disk used
             return Utf8ToGbk(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness fresh;
        const std::string bad = c.make(fresh.dir);
        fresh.dir.Write("date/pos.ini", Entry("lujing", GbkToUtf8(bad)));
        fresh.Start();
        EXPECT_EQ(fresh.model.Caption(Config("编辑框1")), "");
        EXPECT_TRUE(fresh.services.messages.empty());

        fresh.model.SetVisible(ConfigWindowRef(), true);
        const std::string good = fresh.dir.Write("好.txt", testing::Roster(3));
        fresh.services.AnswerDialog(Utf8ToGbk(good));
        fresh.Click(Config("按钮3"));
        fresh.services.AnswerDialog(bad);
        fresh.services.AnswerMessage();
        fresh.Click(Config("按钮3"));
        ASSERT_EQ(fresh.services.messages.size(), 1u);
        EXPECT_EQ(GbkToUtf8(fresh.services.messages[0].text),
                  "无法导入该文件：它不是普通的文本文件，或大于64MB。");
        EXPECT_EQ(fresh.services.messages[0].icon, kIconError);
        EXPECT_EQ(fresh.model.Caption(Config("编辑框1")), testing::Roster(3));
        EXPECT_EQ(fresh.Text(Config("透明标签2")), good);
        EXPECT_EQ(fresh.Text(Config("编辑人数")), "3");
        EXPECT_EQ(GbkToUtf8(IniRead(fresh.dir.path() + "/date/pos.ini", "lujing", "lujing")), good);
    }
}

// A file that vanished between choosing and reading is an empty list, as the operator chose.
TEST_F(ParticipantFiles, AVanishedFileGivesAnEmptyList) {
    h.dir.Write("名单.txt", testing::Roster(3));
    Import(PathOf("名单.txt"));
    const std::string gone = PathOf("不在.txt");
    Import(gone);
    EXPECT_EQ(List(), "");
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(Remembered(), gone);
    EXPECT_TRUE(h.services.messages.empty());
}

TEST_F(ParticipantFiles, ACancelledImportChangesNothing) {
    h.SetText(Config("编辑框1"), "1甲1");
    h.services.AnswerDialog(std::nullopt);
    h.Click(Config("按钮3"));
    ASSERT_EQ(h.services.dialogs.size(), 1u);
    EXPECT_EQ(h.services.dialogs[0].dialog, Config("通用对话框2"));
    EXPECT_EQ(h.services.dialogs[0].filter, ".txt");
    EXPECT_EQ(h.services.dialogs[0].initialDir, h.dir.path());
    EXPECT_EQ(h.Text(Config("编辑框1")), "1甲1");
    EXPECT_EQ(h.Text(Config("透明标签2")), "抽奖路径");
    EXPECT_EQ(Count(), "52");
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() + "/date/pos.ini"));
}

}  // namespace
}  // namespace lottery
