#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Entry;
using testing::Harness;

void Start(Harness& h) {
    h.Start();
    h.model.SetVisible(ConfigWindowRef(), true);
}

// The GBK path of a file below the run directory (UTF-8 relative name).
std::string PathOf(const Harness& h, const std::string& relative) {
    return Utf8ToGbk(h.dir.path() + "/" + relative);
}

void Import(Harness& h, const std::string& gbkPath) {
    h.services.AnswerDialog(gbkPath);
    h.Click(Config("按钮3"));
}

std::string Remembered(const Harness& h) {
    return IniRead(h.dir.path() + "/date/pos.ini", "lujing", "lujing", "<none>");
}

std::string List(const Harness& h) {
    return h.model.Caption(Config("编辑框1"));
}

std::string Count(const Harness& h) {
    return h.Text(Config("编辑人数"));
}

std::vector<std::string> Messages(const Harness& h) {
    std::vector<std::string> texts;
    for (const auto& m : h.services.messages) {
        texts.push_back(GbkToUtf8(m.text));
    }
    return texts;
}

// Saves, and returns the save button's caption seen while the save waits.
std::string SaveWatchingCaption(Harness& h) {
    std::string during;
    h.At(100, [&] { during = h.Text(Config("按钮8")); });
    h.Click(Config("按钮8"));
    h.Advance(1000);
    return during;
}

TEST(ParticipantFiles, LinesAreCountedOnImportAndSave) {
    Harness h;
    Start(h);
    const std::string summary =
        "抽奖人数一共为:11---开始抽奖人为:1陈一木1---结束抽奖人为:11陈一木乙11";
    struct Case {
        const char* what;
        std::string text;  // GBK
        const char* count;
        bool summary;
        bool kept = false;  // the check asks, and the operator keeps the list as it is
    };
    const Case cases[] = {
        {"ten lines", testing::Roster(10), "10", false},
        {"eleven lines", testing::Roster(11), "11", true},
        {"final line break", testing::Roster(11) + "\r\n", "11", true},
        {"empty middle line", "1陈一木1\r\n\r\n3张三丰3"_gbk, "3", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.services.messages.clear();
        h.SetText(Config("编辑框1"), "1旧1");
        const std::string path = PathOf(h, "名单.txt");
        h.dir.Write("名单.txt", c.text);
        if (c.kept) {
            h.services.AnswerQuestion(1);
        }
        if (c.summary) {
            h.services.AnswerMessage();
        }
        Import(h, path);
        if (c.kept) {
            ASSERT_FALSE(h.services.messages.empty());
            EXPECT_EQ(GbkToUtf8(h.services.messages[0].text).rfind("名单有以下问题：", 0), 0u);
            h.services.messages.erase(h.services.messages.begin());
        }
        EXPECT_EQ(List(h), c.text);
        EXPECT_EQ(Count(h), c.count);
        EXPECT_EQ(h.model.Caption(Config("透明标签2")), path);
        EXPECT_EQ(Remembered(h), path);

        h.SetText(Config("编辑人数"), "");
        if (c.summary) {
            h.services.AnswerMessage();
        }
        EXPECT_EQ(SaveWatchingCaption(h), "保存成功");
        EXPECT_EQ(h.dir.Read("名单.txt"), c.text);
        EXPECT_EQ(Count(h), c.count);
        const std::vector<std::string> expected =
            c.summary ? std::vector<std::string>{summary, summary} : std::vector<std::string>{};
        EXPECT_EQ(Messages(h), expected);
        for (const auto& m : h.services.messages) {
            EXPECT_EQ(GbkToUtf8(m.title), "请核对信息");
        }
    }
}

TEST(ParticipantFiles, SaveWritesTheBoxAndImportGivesItBack) {
    Harness h;
    Start(h);
    const std::string path = PathOf(h, "名单.txt");
    h.dir.Write("名单.txt", testing::Roster(3));
    Import(h, path);
    const std::string edited = "1陈一木1\r\n2吴三禾2\r\n\r\n4[李]\\四4\r\n"_gbk;
    h.model.SetCaption(Config("编辑框1"), edited);

    // The caption says so while events go on, then reads as designed again.
    EXPECT_EQ(SaveWatchingCaption(h), "保存成功");
    EXPECT_EQ(h.Text(Config("按钮8")), "保存txt抽奖人");
    EXPECT_EQ(h.dir.Read("名单.txt"), edited);  // no zero byte, no byte-order mark
    EXPECT_EQ(Count(h), "4");

    h.SetText(Config("编辑框1"), "");
    h.services.AnswerQuestion(1);  // the blank line is asked about; kept
    Import(h, path);
    EXPECT_EQ(List(h), edited);
}

// The list loaded at start from the remembered file is not a licence to overwrite it.
TEST(ParticipantFiles, SaveBeforeAnyImportIsRefused) {
    Harness h;
    const std::string remembered = h.dir.Write("上次.txt", testing::Roster(3));
    h.dir.Write("date/pos.ini", Entry("lujing", remembered));
    Start(h);
    ASSERT_EQ(List(h), testing::Roster(3));
    h.SetText(Config("编辑框1"), "1甲1");
    h.services.AnswerMessage();
    h.Click(Config("按钮8"));
    ASSERT_EQ(h.services.messages.size(), 1u);
    EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "先导入抽奖人数txt");
    EXPECT_EQ(h.services.messages[0].title, "");
    EXPECT_EQ(h.dir.Read("上次.txt"), testing::Roster(3));
    EXPECT_EQ(h.Text(Config("按钮8")), "保存txt抽奖人");
    EXPECT_EQ(Count(h), "52");
}

// A save that cannot write must not claim success.
TEST(ParticipantFiles, AFailedSaveSaysSo) {
    Harness h;
    Start(h);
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
        Import(h, Utf8ToGbk(folder + "/名单.txt"));
        c.spoil(folder);
        h.SetText(Config("编辑框1"), "1甲1");
        h.SetText(Config("编辑人数"), "9");
        h.services.messages.clear();
        h.services.AnswerMessage();
        EXPECT_EQ(SaveWatchingCaption(h), "保存txt抽奖人");
        ASSERT_EQ(h.services.messages.size(), 1u);
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].text), "写出数据失败");
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        EXPECT_EQ(h.Text(Config("按钮8")), "保存txt抽奖人");
        EXPECT_EQ(Count(h), "9");
        EXPECT_EQ(std::filesystem::exists(folder + "/名单.txt"), c.fileStays);
        if (c.fileStays) {
            EXPECT_EQ(h.dir.Read(std::string(c.what) + "/名单.txt"), testing::Roster(3));
        }
    }
}

// What cannot be a participant list: at start the list stays empty as for a missing file;
// on import the operator is told and keeps the list, and the remembered path stays.
TEST(ParticipantFiles, FoldersDevicesAndHugeFilesAreNoLists) {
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
        Harness h;
        const std::string bad = c.make(h.dir);
        h.dir.Write("date/pos.ini", Entry("lujing", GbkToUtf8(bad)));
        Start(h);
        EXPECT_EQ(List(h), "");
        EXPECT_TRUE(h.services.messages.empty());

        h.dir.Write("好.txt", testing::Roster(3));
        const std::string good = PathOf(h, "好.txt");
        Import(h, good);
        h.services.AnswerMessage();
        Import(h, bad);
        EXPECT_EQ(Messages(h),
                  std::vector<std::string>{"无法导入该文件：它不是普通的文本文件，或大于64MB。"});
        EXPECT_EQ(h.services.messages.at(0).icon, kIconError);
        EXPECT_EQ(List(h), testing::Roster(3));
        EXPECT_EQ(Count(h), "3");
        EXPECT_EQ(h.model.Caption(Config("透明标签2")), good);
        EXPECT_EQ(Remembered(h), good);
    }
}

// A file that vanished between choosing and reading is an empty list, as the operator chose.
TEST(ParticipantFiles, AVanishedFileGivesAnEmptyList) {
    Harness h;
    Start(h);
    h.dir.Write("名单.txt", testing::Roster(3));
    Import(h, PathOf(h, "名单.txt"));
    const std::string gone = PathOf(h, "不在.txt");
    Import(h, gone);
    EXPECT_EQ(List(h), "");
    EXPECT_EQ(Count(h), "0");
    EXPECT_EQ(Remembered(h), gone);
    EXPECT_TRUE(h.services.messages.empty());
}

TEST(ParticipantFiles, ACancelledImportChangesNothing) {
    Harness h;
    Start(h);
    h.SetText(Config("编辑框1"), "1甲1");
    h.services.AnswerDialog(std::nullopt);
    h.Click(Config("按钮3"));
    ASSERT_EQ(h.services.dialogs.size(), 1u);
    EXPECT_EQ(h.services.dialogs[0].dialog, Config("通用对话框2"));
    EXPECT_EQ(
        h.services.dialogs[0].filter,
        "名单 .txt .csv .xlsx|*.txt;*.csv;*.xlsx|文本 .txt|*.txt|表格 .csv .xlsx|*.csv;*.xlsx|所有文件|*"_gbk);
    EXPECT_EQ(h.services.dialogs[0].initialDir, h.dir.path());
    EXPECT_EQ(h.Text(Config("编辑框1")), "1甲1");
    EXPECT_EQ(h.Text(Config("透明标签2")), "抽奖路径");
    EXPECT_EQ(Count(h), "52");
    EXPECT_FALSE(std::filesystem::exists(h.dir.path() + "/date/pos.ini"));
}

}  // namespace
}  // namespace lottery
