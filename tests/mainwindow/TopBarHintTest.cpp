#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "support/Harness.h"
#include "support/IniText.h"

namespace lottery {
namespace {

using testing::Harness;
using testing::Ini;

const ControlRef kHint = TopBarHintLine();

// The pointer goes to the top edge, then back down to the stage.
void OpenTopBar(Harness& h) {
    h.services.SetMouse({640, 3});
    h.Advance(30);
    h.services.SetMouse({640, 400});
    h.Advance(30);
}

// Whatever settings file a start meets, the hint shows unless the bar was opened before.
TEST(TopBarHint, ShowsUntilTheBarWasOnceOpened) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // 系统配置.ini, GBK; none: no file
        bool shown;
    };
    const Case cases[] = {
        {"no settings file", std::nullopt, true},
        {"a settings file from before the hint",
         Ini({"[System configuration]", "Company name=星光科技", "Particular year=2025年"}), true},
        {"the bar opened at an earlier start",
         Ini({"[System configuration]", "Company name=星光科技", "Top bar opened=1"}), false},
        {"a mark edited by hand", Ini({"[System configuration]", "Top bar opened=否"}), true},
        {"the mark in another section", Ini({"[Top bar opened]", "Top bar opened=1"}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        if (c.file) {
            h.dir.Write("date/系统配置.ini", *c.file);
        }
        h.Start();
        EXPECT_EQ(h.model.Visible(kHint), c.shown);
        if (c.shown) {
            // Centred on the 1280 stage, against the top edge, in one line.
            const Control& hint = h.model.At(kHint);
            EXPECT_EQ(hint.left, (1280 - hint.width) / 2);
            EXPECT_EQ(hint.top, 0);
            EXPECT_EQ(GbkToUtf8(hint.caption), "鼠标移到屏幕最上方，打开设置、重置、保存等按钮");
        }
        EXPECT_TRUE(h.services.messages.empty());
    }
}

// Opening the bar ends the hint for good: gone at once, after the pointer leaves, and at the
// next start. The mark is one more line in the settings file, every other byte kept.
TEST(TopBarHint, GoesOnceTheBarIsOpenedAndStaysGone) {
    const std::string before =
        Ini({"[System configuration]", "Company name=星光科技", "People=40"});
    Harness first;
    first.dir.Write("date/系统配置.ini", before);
    first.Start();
    ASSERT_TRUE(first.model.Visible(kHint));

    // The pointer near the top, but not at the edge, opens nothing.
    first.services.SetMouse({640, 15});
    first.Advance(30);
    EXPECT_TRUE(first.model.Visible(kHint));
    EXPECT_EQ(first.dir.Read("date/系统配置.ini"), before);

    first.services.SetMouse({640, 3});
    first.Advance(10);
    EXPECT_EQ(first.model.At(TopBar()).top, 0);
    EXPECT_FALSE(first.model.Visible(kHint));
    first.services.SetMouse({640, 400});
    first.Advance(30);
    EXPECT_LT(first.model.At(TopBar()).top, 0);
    EXPECT_FALSE(first.model.Visible(kHint));
    EXPECT_EQ(
        first.dir.Read("date/系统配置.ini"),
        Ini({"[System configuration]", "Company name=星光科技", "People=40", "Top bar opened=1"}));
    EXPECT_TRUE(first.services.messages.empty());

    Harness second(first.dir);
    second.Start();
    EXPECT_FALSE(second.model.Visible(kHint));
    OpenTopBar(second);
    EXPECT_FALSE(second.model.Visible(kHint));
    EXPECT_EQ(second.Text(CompanyTitle()), "星光科技");
}

// Without a date folder the mark cannot be kept: the hint goes for this run without a word
// (the bar is no place for a message box) and comes back at the next start.
TEST(TopBarHint, WithoutADateFolderItGoesForThisRunOnly) {
    Harness first(false);
    first.Start();
    ASSERT_TRUE(first.model.Visible(kHint));
    OpenTopBar(first);
    EXPECT_FALSE(first.model.Visible(kHint));
    EXPECT_TRUE(first.services.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(first.dir.path() + "/date"));

    Harness second(first.dir);
    second.Start();
    EXPECT_TRUE(second.model.Visible(kHint));
}

}  // namespace
}  // namespace lottery
