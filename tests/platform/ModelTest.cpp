/*
 * Checks the control model on one small window built fresh for each test. A recorder observer logs
 * every change notification as a control name and property. SmallModel holds a button inside a
 * frame, a timer, two radio boxes sharing group g, and a two-item combo box.
 */
#include "platform/Model.h"

#include <gtest/gtest.h>

#include <vector>

namespace lottery {
namespace {

// Keeps notifications in arrival order, so a test can compare the whole sequence at once.
struct Recorder : ModelObserver {
    std::vector<std::pair<std::string, Prop>> seen;
    void Changed(const ControlRef& ref, Prop prop) override {
        seen.emplace_back(ref.control, prop);
    }
};

Control Make(const char* name, Kind kind, const char* parent = "") {
    Control c;
    c.name = name;
    c.kind = kind;
    c.parent = parent;
    return c;
}

Model SmallModel() {
    Model m;
    Control r1 = Make("r1", Kind::RadioBox, "w");
    Control r2 = Make("r2", Kind::RadioBox, "w");
    r1.group = r2.group = "g";
    Control combo = Make("c", Kind::ComboBox, "w");
    combo.items = {"x", "y"};
    m.AddWindow({Make("w", Kind::Window), Make("frame", Kind::Frame, "w"),
                 Make("b", Kind::Button, "frame"), Make("t", Kind::Timer), r1, r2, combo});
    return m;
}

TEST(Model, ObserversHearOnlyRealChanges) {
    Model m = SmallModel();
    Recorder rec;
    m.AddObserver(&rec);
    m.SetCaption({"w", "b"}, "go");
    m.SetCaption({"w", "b"}, "go");
    m.SetPeriod({"w", "t"}, 100);
    m.SetPeriod({"w", "t"}, 100);  // the same value does not restart a timer
    m.SetPeriod({"w", "t"}, 0);
    m.Move({"w", "b"}, 5, std::nullopt);
    m.Move({"w", "b"}, 5, 0);
    // Setting a value the control already holds reports nothing: the two identical captions give
    // one Caption, and the repeated 100 gives one Period. The change to 0 is reported, and the two
    // moves together give one Geometry.
    std::vector<std::pair<std::string, Prop>> expected = {
        {"b", Prop::Caption}, {"t", Prop::Period}, {"t", Prop::Period}, {"b", Prop::Geometry}};
    EXPECT_EQ(rec.seen, expected);
    m.RemoveObserver(&rec);
}

TEST(Model, RadioGroupAndItems) {
    Model m = SmallModel();
    m.SetChecked({"w", "r1"}, true);
    // Checking r2 clears r1 because both carry group g.
    m.SetChecked({"w", "r2"}, true);
    EXPECT_FALSE(m.At({"w", "r1"}).checked);
    EXPECT_TRUE(m.At({"w", "r2"}).checked);
    EXPECT_EQ(m.ItemText({"w", "c"}, 1), "y");
    // Index 2 is past the two items and reads as empty, and selecting 5 leaves the selection at
    // -1.
    EXPECT_EQ(m.ItemText({"w", "c"}, 2), "");
    m.SetSelection({"w", "c"}, 5);
    EXPECT_EQ(m.At({"w", "c"}).selection, -1);
}

TEST(Model, InputReachesOnlyEnabledVisibleControls) {
    Model m = SmallModel();
    int clicks = 0;
    m.On({"w", "b"}, Event::Click, [&] { ++clicks; });
    EXPECT_TRUE(m.Input({"w", "b"}, Event::Click));
    m.SetDisabled({"w", "b"}, true);
    EXPECT_FALSE(m.Input({"w", "b"}, Event::Click));
    m.SetDisabled({"w", "b"}, false);
    // Hiding the frame blocks input to the button inside it.
    m.SetVisible({"w", "frame"}, false);
    EXPECT_FALSE(m.Input({"w", "b"}, Event::Click));
    m.SetVisible({"w", "frame"}, true);
    m.Raise({"w", "b"}, Event::Click);
    // Only the first Input and the Raise ran the handler; the two blocked inputs did not.
    EXPECT_EQ(clicks, 2);
    EXPECT_THROW(m.At({"w", "nope"}), std::out_of_range);
}

}  // namespace
}  // namespace lottery
