/*
 * Checks how a failed settings write is reported: the text built for each errno, that a run tells
 * the operator only on its first failed write while the choice still applies, and that writes that
 * work stay silent. Each failure case spoils the run directory's date folder before the program
 * starts, then drives the configuration window through a Harness.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::TempDir;

// Each errno maps to a reason phrase. Every text must start with the fixed lead-in, name its
// reason and say the draw can still go ahead. EMLINK has no phrase of its own, so its text is
// expected to carry the error's number instead.
TEST(Settings, WriteFailureSaysWhyInChinese) {
    struct Case {
        int error;
        const char* why;
    };
    const Case cases[] = {
        {EACCES, "只读"},
        {EROFS, "只读"},
        {EPERM, "只读"},
        {ENOSPC, "磁盘已满"},
        {EDQUOT, "磁盘已满"},
        {ENOENT, "缺少“date”文件夹"},
        {ENOTDIR, "缺少“date”文件夹"},
        {EIO, "磁盘读写出错"},
        {EMLINK, "错误代码 31"},
    };
    for (const Case& c : cases) {
        const std::string text = GbkToUtf8(SettingsWriteFailureText(c.error));
        EXPECT_EQ(text.rfind("设置无法保存：", 0), 0u) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_NE(text.find("抽奖可以照常进行"), std::string::npos) << text;
    }
}

// The first settings write of a run that fails says so once, with the reason; the choice
// still takes effect for this run, and later failures stay silent.
TEST(Settings, FirstFailedWriteOfARunIsToldOnce) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> spoil;
        int error;
    };
    // Each case spoils the run directory in one way and names the errno that the first write is
    // expected to fail with, which picks the expected message text.
    const Case cases[] = {
        {"read-only files",
         [](const TempDir& dir) {
             // Both settings files are created empty and made read-only, so a write to either one
             // fails.
             for (const char* file : {"date/pos.ini", "date/系统配置.ini"}) {
                 ::chmod(dir.Write(file, "").c_str(), 0444);
             }
         },
         EACCES},
        {"no date folder",
         [](const TempDir& dir) { std::filesystem::remove(dir.path() + "/date"); }, ENOENT},
        {"date is a file",
         [](const TempDir& dir) {
             // The date folder is replaced by an empty file of that name, so paths below it fail
             // as not a directory.
             std::filesystem::remove(dir.path() + "/date");
             dir.Write("date", "");
         },
         ENOTDIR},
        {"a folder in place of the file",
         [](const TempDir& dir) {
             // Folders named like the two settings files make opening those files for writing
             // fail.
             std::filesystem::create_directories(dir.path() + "/date/pos.ini");
             std::filesystem::create_directories(dir.path() + "/date/系统配置.ini");
         },
         EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        c.spoil(h.dir);
        h.Start();
        // Exactly one message answer is queued before the click. A second message box would find
        // no answer and fail the test at once.
        h.model.SetVisible(ConfigWindowRef(), true);
        h.services.AnswerMessage();
        h.model.SetChecked(ShowNumbersRadio(), true);
        h.Click(ShowNumbersRadio());
        ASSERT_EQ(h.services.messages.size(), 1u);
        EXPECT_EQ(GbkToUtf8(h.services.messages[0].text),
                  GbkToUtf8(SettingsWriteFailureText(c.error)));
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        EXPECT_EQ(h.program->Session().mode, DisplayMode::Number);

        // Later writes, to either file, fail silently.
        h.model.SetChecked(ShowNamesRadio(), true);
        h.Click(ShowNamesRadio());
        h.SetText(CompanyBox(), "新公司");
        h.Click(ConfirmButton());
        EXPECT_EQ(h.services.messages.size(), 1u);
        EXPECT_EQ(h.program->Session().mode, DisplayMode::Name);

        // The next run tells it again, once.
        Harness next(h.dir);
        next.Start();
        next.model.SetVisible(ConfigWindowRef(), true);
        next.services.AnswerMessage();
        next.model.SetChecked(ShowNumbersRadio(), true);
        next.Click(ShowNumbersRadio());
        // Two failing writes in the new run still make only one message.
        next.Click(ShowNamesRadio());
        EXPECT_EQ(next.services.messages.size(), 1u);
    }
}

TEST(Settings, WritesThatWorkSayNothing) {
    Harness h;
    h.Start();
    Settings(h.services).Write("背景图", "a.jpg");
    Settings(h.services).WriteTitle("Company name", "x");
    EXPECT_TRUE(h.services.messages.empty());
    EXPECT_EQ(Settings(h.services).Read("背景图"), "a.jpg");
}

}  // namespace
}  // namespace lottery
