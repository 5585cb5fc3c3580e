#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawSession.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

// What the drums and the board show for each ticket of a list.
std::vector<std::string> ShownFor(const char* list, DisplayMode mode = DisplayMode::Name) {
    DrawSession session;
    session.mode = mode;
    session.TakeList(SplitLines(Utf8ToGbk(list)));
    std::vector<std::string> shown;
    for (int t = 1; t <= static_cast<int>(session.people.size()); ++t) {
        shown.push_back(GbkToUtf8(session.Shown(t)));
    }
    return shown;
}

// Namesakes are told apart by their departments where those differ, else by their staff
// numbers, else by their tickets; a name nobody shares shows as it always has.
TEST(Namesakes, WhatTellsThemApart) {
    struct Case {
        const char* what;
        const char* list;
        std::vector<std::string> shown;
        DisplayMode mode = DisplayMode::Name;
    };
    const Case cases[] = {
        {"departments differ",
         "1李娜1\t工号：E1\t部门：销售部\r\n2王五2\t部门：销售部\r\n3李娜3\t工号：E2\t部门：研发中"
         "心",
         {"李娜（销售部）", "王五", "李娜（研发中心）"}},
        {"one department: the staff numbers",
         "李娜\t工号：1003\t部门：销售部\r\n李娜\t工号：1010\t部门：销售部",
         {"李娜（工号1003）", "李娜（工号1010）"}},
        {"a department missing: the staff numbers",
         "李娜\t工号：1003\t部门：销售部\r\n李娜\t工号：1010",
         {"李娜（工号1003）", "李娜（工号1010）"}},
        {"neither tells: the tickets",
         "张伟\t部门：市场部\r\n李四\r\n张伟\t部门：市场部\r\n张伟",
         {"张伟（1号）", "李四", "张伟（3号）", "张伟（4号）"}},
        {"three of a name, two departments alike: the staff numbers",
         "刘洋\t工号：1\t部门：甲\r\n刘洋\t工号：2\t部门：乙\r\n刘洋\t工号：3\t部门：甲",
         {"刘洋（工号1）", "刘洋（工号2）", "刘洋（工号3）"}},
        {"bare names show bare, as always", "1新1\r\n2新2\r\n3旧3", {"新", "新", "旧"}},
        {"number mode shows numbers",
         "李娜\t部门：销售部\r\n李娜\t部门：研发中心",
         {"1", "2"},
         DisplayMode::Number},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownFor(c.list, c.mode), c.shown);
    }
}

// A whole draw on virtual time of a list where every name is given twice, in two
// departments: whatever the drums roll and whatever lands on the board names the
// department of that very ticket.
TEST(Namesakes, TheDrumsAndTheBoardTellTwoLiNaApart) {
    Harness h;
    h.Start();
    h.services.AnswerAllMessages(true);
    DrawSession& session = h.program->Session();
    session.mode = DisplayMode::Name;
    session.plan = {5, 10, 20};
    const char* const kNames[] = {"李娜",   "张伟", "王芳", "刘洋", "陈一木",
                                  "吴三禾", "赵六", "钱七", "孙八", "周九"};
    std::string list;
    std::set<std::string> expected;  // every text a ticket may show, UTF-8
    for (int i = 1; i <= 40; ++i) {
        const std::string name = std::string(kNames[(i - 1) % 10]) + (i > 20 ? "甲" : "");
        const std::string department = (i - 1) / 10 % 2 == 0 ? "研发中心" : "销售部";
        list += NumberToText(i) + Utf8ToGbk(name) + NumberToText(i) + "\t工号：E"_gbk +
                NumberToText(i) + "\t部门："_gbk + Utf8ToGbk(department) + "\r\n";
        expected.insert(name + "（" + department + "）");
    }
    // Each name is given twice, ten apart, one of them in each department.
    ASSERT_EQ(expected.size(), 40u);
    h.model.SetCaption(ParticipantBox(), list);

    std::vector<std::string> rolled;
    for (int at = 500; at < 10000; at += 700) {
        h.At(at, [&] {
            for (int k = 1; k <= 5; ++k) {
                rolled.push_back(h.Text(DrumLabel(k)));
            }
        });
    }
    h.Click(StartButton());
    for (const std::string& text : rolled) {
        EXPECT_TRUE(expected.contains(text)) << text;
    }
    while (session.stage < 8) {
        ASSERT_TRUE(h.Click(StartButton()));
    }
    ASSERT_EQ(session.board.size(), 36u);
    for (const auto& [slot, winner] : session.board) {
        SCOPED_TRACE(GbkToUtf8(slot));
        const std::string line = SplitLines(list)[static_cast<std::size_t>(winner.ticket - 1)];
        const std::string department = line.substr(line.rfind("："_gbk) + 2);
        EXPECT_EQ(winner.shown, session.NameOf(winner.ticket) + "（"_gbk + department + "）"_gbk);
        EXPECT_EQ(h.model.Caption(ControlRef{kMainWindow, slot}), winner.shown);
    }
}

}  // namespace
}  // namespace lottery
