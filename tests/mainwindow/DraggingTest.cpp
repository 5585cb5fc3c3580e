#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/Gbk.h"
#include "settings/Settings.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

ControlRef Timer(const std::string& control) {
    return {kMainWindow, "时钟1_" + control};
}

std::pair<int, int> Place(const Harness& h, const std::string& control) {
    const Control& c = h.model.At({kMainWindow, control});
    return {c.left, c.top};
}

// The two position entries of a control, each in the section of its own name, as "x,y".
std::string Entries(Harness& h, const std::string& control) {
    const Settings settings(h.services);
    return settings.Read(control + "x") + "," + settings.Read(control + "y");
}

class DraggingTest : public ::testing::Test {
  protected:
    void SetUp() override { h.Start(); }
    // Right press on the control, the pointer moved to `to` and held there, release.
    void Drag(const std::string& control, Point to, int holdMs) {
        h.services.SetMouse({100, 100});
        h.Input({kMainWindow, control}, Event::RightPress);
        h.services.SetMouse(to);
        h.Advance(holdMs);
        h.Input({kMainWindow, control}, Event::RightRelease);
    }
    Harness h;
};

TEST_F(DraggingTest, EachElementFollowsThePointerAndKeepsItsPlace) {
    struct Case {
        const char* control;
        int followTop;
    };
    const Case cases[] = {
        {"透明标签1", 390}, {"透明标签2", 390}, {"透明标签3", 390},
        {"透明标签4", 390}, {"透明标签5", 390}, {"透明标签6", 390},
        {"透明标签8", 390}, {"超级按钮5", 390}, {"外形框1", 395},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        h.services.requests.clear();
        h.services.SetMouse({100, 100});
        h.Input(Main(c.control), Event::RightPress);
        EXPECT_EQ(h.model.Period(Timer(c.control)), 100);
        h.services.SetMouse({600, 400});
        h.Advance(150);
        EXPECT_EQ(Place(h, c.control), std::pair(590, c.followTop));

        h.Input(Main(c.control), Event::RightRelease);
        EXPECT_EQ(h.model.Period(Timer(c.control)), 0);
        EXPECT_EQ(Entries(h, c.control), "590,390");
        const bool board = std::string(c.control) == "外形框1";
        EXPECT_EQ(h.services.requests.size(), board ? 1u : 0u);
        if (board) {
            EXPECT_EQ(h.services.requests[0], std::pair(Main("外形框1"), Prop::Redraw));
        }

        h.services.SetMouse({700, 500});
        h.Advance(300);
        EXPECT_EQ(Place(h, c.control), std::pair(590, c.followTop)) << "still following";
    }
}

TEST_F(DraggingTest, APressOnASlotOfTheBoardDoesNotDragIt) {
    h.Input(Main("特等奖1"), Event::RightPress);
    h.Input(Main("选择夹1"), Event::RightPress);
    EXPECT_EQ(h.model.Period(Timer("外形框1")), 0);
}

// The first release also fixes the stage the places are measured on: the screen's size.
TEST_F(DraggingTest, AReleaseNearTheCornerStoresNegativePlacesAndTheStageAndNothingElse) {
    Drag("透明标签3", {3, 4}, 150);
    EXPECT_EQ(Place(h, "透明标签3"), std::pair(-7, -6));
    EXPECT_EQ(GbkToUtf8(h.dir.Read("date/pos.ini")),
              "[透明标签3x]\r\n透明标签3x=-7\r\n[透明标签3y]\r\n透明标签3y=-6\r\n"
              "[Stage]\r\nWidth=1280\r\nHeight=800\r\n");
}

TEST_F(DraggingTest, AQuickClickStoresThePointerWithoutMoving) {
    const auto before = Place(h, "超级按钮5");
    Drag("超级按钮5", {600, 400}, 50);
    h.Advance(500);
    EXPECT_EQ(Place(h, "超级按钮5"), before);
    EXPECT_EQ(Entries(h, "超级按钮5"), "590,390");
}

TEST_F(DraggingTest, NothingFollowsWhileFollowingIsOff) {
    h.program->Main().dragFollowEnabled = false;
    const auto before = Place(h, "透明标签1");
    Drag("透明标签1", {600, 400}, 350);
    EXPECT_EQ(Place(h, "透明标签1"), before);
    EXPECT_EQ(Entries(h, "透明标签1"), "590,390");
}

TEST_F(DraggingTest, TheBoardComesBackAtItsStoredPlace) {
    Drag("外形框1", {600, 400}, 150);
    Drag("透明标签6", {3, 4}, 150);
    Harness next(h.dir);
    next.Start();
    EXPECT_EQ(Place(next, "外形框1"), std::pair(590, 390));
    EXPECT_EQ(Place(next, "透明标签6"), std::pair(-7, -6));
}

}  // namespace
}  // namespace lottery
