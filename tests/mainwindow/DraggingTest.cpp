/*
 * Checks right-button dragging of the main window's movable elements. A right press starts a
 * follow timer for the control, each tick moves the control to the pointer less 10 on each axis,
 * and the release stops the timer and stores the pointer's place less 10 as two settings entries.
 * Drag joins these steps with a hold time, so whether a tick moves the control before the release
 * depends on holdMs against the 100 ms period.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "settings/Settings.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

std::pair<int, int> Place(const Harness& h, const ControlRef& control) {
    const Control& c = h.model.At(control);
    return {c.left, c.top};
}

// The two position entries of a control, each in the section of its own name, as "x,y".
std::string Entries(Harness& h, const ControlRef& control) {
    const Settings settings(h.services);
    // The entries are compared as stored, without a GBK conversion, since the expected values are
    // ASCII digits and signs.
    return settings.Read(control.control + "x") + "," + settings.Read(control.control + "y");
}

class DraggingTest : public ::testing::Test {
  protected:
    void SetUp() override { h.Start(); }
    // Right press on the control, the pointer moved to `to` and held there, release.
    void Drag(const ControlRef& control, Point to, int holdMs) {
        // The press is made at 100,100 so that it differs from the target place.
        h.services.SetMouse({100, 100});
        h.Input(control, Event::RightPress);
        h.services.SetMouse(to);
        h.Advance(holdMs);
        h.Input(control, Event::RightRelease);
    }
    Harness h;
};

TEST_F(DraggingTest, EachElementFollowsThePointerAndKeepsItsPlace) {
    struct Case {
        ControlRef control;
        int followTop;
    };
    const Case cases[] = {
        {DrumLabel(1), 390}, {DrumLabel(2), 390},  {DrumLabel(3), 390},
        {DrumLabel(4), 390}, {DrumLabel(5), 390},  {CompanyTitle(), 390},
        {YearTitle(), 390},  {StartButton(), 390}, {BoardFrame(), 395},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.control);
        h.services.requests.clear();
        h.services.SetMouse({100, 100});
        h.Input(c.control, Event::RightPress);
        EXPECT_EQ(h.model.Period(FollowTimer(c.control)), 100);
        h.services.SetMouse({600, 400});
        h.Advance(150);
        // Pointer 600,400 gives 590,390 after one tick, 10 less on each axis; the board follows 5
        // lower, at 395.
        EXPECT_EQ(Place(h, c.control), std::pair(590, c.followTop));

        h.Input(c.control, Event::RightRelease);
        EXPECT_EQ(h.model.Period(FollowTimer(c.control)), 0);
        // Even for the board the stored entries are 590,390, the pointer less 10, not its
        // following place.
        EXPECT_EQ(Entries(h, c.control), "590,390");
        const bool board = c.control == BoardFrame();
        // Only the board asks for a redraw on release.
        EXPECT_EQ(h.services.requests.size(), board ? 1u : 0u);
        if (board) {
            EXPECT_EQ(h.services.requests[0], std::pair(BoardFrame(), Prop::Redraw));
        }

        h.services.SetMouse({700, 500});
        h.Advance(300);
        // The timer stopped at release, so later pointer moves leave the control where it is.
        EXPECT_EQ(Place(h, c.control), std::pair(590, c.followTop)) << "still following";
    }
}

TEST_F(DraggingTest, APressOnASlotOfTheBoardDoesNotDragIt) {
    h.Input(SpecialPrizeSlot(), Event::RightPress);
    h.Input(BoardTabs(), Event::RightPress);
    // Neither a slot nor the tabs starts the board's follow timer.
    EXPECT_EQ(h.model.Period(FollowTimer(BoardFrame())), 0);
}

// The first release also fixes the stage the places are measured on: the screen's size.
TEST_F(DraggingTest, AReleaseNearTheCornerStoresNegativePlacesAndTheStageAndNothingElse) {
    Drag(DrumLabel(3), {3, 4}, 150);
    // Pointer 3,4 gives -7,-6; the Stage section records the screen size, 1280 by 800 here, and no
    // other entry is written.
    EXPECT_EQ(Place(h, DrumLabel(3)), std::pair(-7, -6));
    EXPECT_EQ(GbkToUtf8(h.dir.Read("date/pos.ini")),
              "[透明标签3x]\r\n透明标签3x=-7\r\n[透明标签3y]\r\n透明标签3y=-6\r\n"
              "[Stage]\r\nWidth=1280\r\nHeight=800\r\n");
}

TEST_F(DraggingTest, AQuickClickStoresThePointerWithoutMoving) {
    const auto before = Place(h, StartButton());
    // 50 ms is shorter than the 100 ms period, so no tick moves the button, yet the release still
    // stores 590,390.
    Drag(StartButton(), {600, 400}, 50);
    h.Advance(500);
    EXPECT_EQ(Place(h, StartButton()), before);
    EXPECT_EQ(Entries(h, StartButton()), "590,390");
}

TEST_F(DraggingTest, NothingFollowsWhileFollowingIsOff) {
    h.program->Main().dragFollowEnabled = false;
    const auto before = Place(h, DrumLabel(1));
    Drag(DrumLabel(1), {600, 400}, 350);
    EXPECT_EQ(Place(h, DrumLabel(1)), before);
    // With following off the control stays put, but the release still stores the pointer's place.
    EXPECT_EQ(Entries(h, DrumLabel(1)), "590,390");
}

TEST_F(DraggingTest, TheBoardComesBackAtItsStoredPlace) {
    Drag(BoardFrame(), {600, 400}, 150);
    Drag(CompanyTitle(), {3, 4}, 150);
    Harness next(h.dir);
    next.Start();
    // The board comes back at its stored 590,390, not at the 595 it showed while following.
    EXPECT_EQ(Place(next, BoardFrame()), std::pair(590, 390));
    // Negative places are restored as stored.
    EXPECT_EQ(Place(next, CompanyTitle()), std::pair(-7, -6));
}

}  // namespace
}  // namespace lottery
