// The operator's input reaches the model as its events.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

#include "TestWindow.h"

namespace lottery::qt::testing {
namespace {

using Log = std::vector<std::string>;

class InputTest : public ::testing::Test, public ViewFixture {};

TEST_F(InputTest, ClicksRaiseClickUnlessDisabled) {
    QTest::mouseClick(W("超级按钮"), Qt::LeftButton);
    QTest::mouseClick(W("按钮"), Qt::LeftButton);
    EXPECT_EQ(log, (Log{"超级按钮 LeftPress", "超级按钮 Click", "按钮 LeftPress", "按钮 Click"}));

    log.clear();
    model.SetDisabled(Ref("超级按钮"), true);
    QTest::mouseClick(W("超级按钮"), Qt::LeftButton);
    EXPECT_EQ(log, Log{});
}

// A presenter remote's keys click the button while its window is the active one, not while
// the button is disabled and not while another window (a dialog, a message box) is active.
TEST_F(InputTest, KeysClickTheButtonOnlyInItsActiveWindow) {
    QWidget* window = W(kWindow);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    W("编辑框")->setFocus();  // keys are the window's, wherever its focus is
    QTest::keyClick(W("编辑框"), Qt::Key_PageDown);
    QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Return);  // not one of this button's keys
    EXPECT_EQ(log, (Log{"超级按钮 Click", "超级按钮 Click"}));

    log.clear();
    model.SetDisabled(Ref("超级按钮"), true);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(log, Log{});
    model.SetDisabled(Ref("超级按钮"), false);

    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    QTest::keyClick(&other, Qt::Key_Space);
    QTest::keyClick(&other, Qt::Key_PageDown);
    EXPECT_EQ(log, Log{});
}

TEST_F(InputTest, ADoubleClickIsReportedAfterItsPress) {
    QTest::mouseDClick(W("标签"), Qt::LeftButton);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "标签 DoubleClick");
    EXPECT_EQ(std::count(log.begin(), log.end(), "标签 DoubleClick"), 1);
    log.clear();
    QTest::mouseClick(W("标签"), Qt::LeftButton);
    EXPECT_EQ(log, Log{"标签 LeftPress"});
}

TEST_F(InputTest, RightReleaseGoesToThePressedControl) {
    QTest::mousePress(W("透明标签"), Qt::RightButton);
    QTest::mouseRelease(W("标签"), Qt::RightButton);  // the pointer moved on meanwhile
    EXPECT_EQ(log, (Log{"透明标签 RightPress", "透明标签 RightRelease"}));

    // Inner controls take their own presses: the label, not the frame around it.
    log.clear();
    QTest::mousePress(W("标签"), Qt::RightButton);
    QTest::mouseRelease(W("标签"), Qt::RightButton);
    QTest::mouseRelease(W("框"), Qt::RightButton);  // a release with no press of ours
    EXPECT_EQ(log, (Log{"标签 RightPress", "标签 RightRelease", "框 RightRelease"}));
}

TEST_F(InputTest, PressesInsideCompositeWidgetsBelongToTheControl) {
    auto* tabs = As<QTabWidget>("选择夹");
    QTest::mousePress(tabs->tabBar(), Qt::RightButton);
    QTest::mouseRelease(tabs->tabBar(), Qt::RightButton);
    EXPECT_EQ(log, (Log{"选择夹 RightPress", "选择夹 RightRelease"}));
}

TEST_F(InputTest, ListClosedFollowsTheNewSelection) {
    auto* combo = As<QComboBox>("组合框");
    model.SetSelection(Ref("组合框"), 0);
    int selectionWhenClosed = -2;
    model.On(Ref("组合框"), Event::ListClosed,
             [&] { selectionWhenClosed = model.At(Ref("组合框")).selection; });

    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectionWhenClosed != -2; }, 5000));
    EXPECT_EQ(selectionWhenClosed, 1);

    // Closing without a new choice still tells.
    selectionWhenClosed = -2;
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectionWhenClosed != -2; }, 5000));
    EXPECT_EQ(selectionWhenClosed, 1);

    // Hiding the window hides no open list: nothing to tell.
    selectionWhenClosed = -2;
    model.SetVisible(Ref(kWindow), false);
    QApplication::processEvents();
    EXPECT_EQ(selectionWhenClosed, -2);
}

// The wheel or an arrow key on the closed box must not change the shown choice without the
// list closing: the program would go on with the old one.
TEST_F(InputTest, ClosedListKeepsItsChoiceUnderWheelAndArrows) {
    auto* combo = As<QComboBox>("组合框");
    model.SetSelection(Ref("组合框"), 0);
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(model.At(Ref("组合框")).selection, 0);

    QTest::keyClick(combo, Qt::Key_Down);  // opens the list instead
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(model.At(Ref("组合框")).selection, 0);
    EXPECT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
}

// The list box: the program's items and choice reach the widget without an event; the
// operator's click or arrow key reaches the model, then raises Selected.
TEST_F(InputTest, ListBoxFollowsTheModelAndReportsTheOperatorsChoice) {
    auto* list = As<QListWidget>("列表");
    ASSERT_NE(list, nullptr);
    std::vector<int> chosen;  // the model's selection as each event saw it
    model.On(Ref("列表"), Event::Selected,
             [&] { chosen.push_back(model.At(Ref("列表")).selection); });
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("二等奖"));

    model.SetItems(Ref("列表"), {"三等奖"_gbk, "幸运奖"_gbk, "特等奖"_gbk});
    model.SetSelection(Ref("列表"), 2);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("幸运奖"));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(chosen.empty());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(chosen, std::vector<int>{0});
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(chosen, (std::vector<int>{0, 1}));
    EXPECT_EQ(model.At(Ref("列表")).selection, 1);

    // Fewer items than the choice: none is chosen, in the model and on the screen.
    model.SetItems(Ref("列表"), {"特等奖"_gbk});
    EXPECT_EQ(model.At(Ref("列表")).selection, -1);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(chosen.size(), 2u);
}

TEST_F(InputTest, TabClickRaisesTabChangedButTheProgramsChangeDoesNot) {
    auto* tabs = As<QTabWidget>("选择夹");
    int pageWhenChanged = -1;
    model.On(Ref("选择夹"), Event::TabChanged,
             [&] { pageWhenChanged = model.At(Ref("选择夹")).currentPage; });
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(pageWhenChanged, 1);
    EXPECT_FALSE(W("页内标签")->isVisible());  // it belongs to the first page

    pageWhenChanged = -1;
    model.SetCurrentPage(Ref("选择夹"), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(pageWhenChanged, -1);
    EXPECT_TRUE(W("页内标签")->isVisible());
}

TEST_F(InputTest, RadioClickChecksInTheModelThenRaisesClick) {
    bool checkedWhenClicked = false;
    model.On(Ref("单选2"), Event::Click,
             [&] { checkedWhenClicked = model.At(Ref("单选2")).checked; });
    model.SetChecked(Ref("单选1"), true);
    QTest::mouseClick(W("单选2"), Qt::LeftButton);
    EXPECT_TRUE(checkedWhenClicked);
    EXPECT_FALSE(model.At(Ref("单选1")).checked);
    EXPECT_FALSE(As<QAbstractButton>("单选1")->isChecked());

    // Clicking the checked one keeps it checked.
    QTest::mouseClick(W("单选2"), Qt::LeftButton);
    EXPECT_TRUE(model.At(Ref("单选2")).checked);
    EXPECT_TRUE(As<QAbstractButton>("单选2")->isChecked());

    QTest::mouseClick(W("选择框"), Qt::LeftButton);
    EXPECT_TRUE(model.At(Ref("选择框")).checked);
    QTest::mouseClick(W("选择框"), Qt::LeftButton);
    EXPECT_FALSE(model.At(Ref("选择框")).checked);
}

TEST_F(InputTest, ClosingAsksTheProgram) {
    int asked = 0;
    model.OnCanClose(kWindow, [&] {
        ++asked;
        model.SetVisible(Ref(kWindow), false);  // hides instead, as the settings window does
        return false;
    });
    W(kWindow)->close();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(W(kWindow)->isVisible());

    model.SetVisible(Ref(kWindow), true);
    EXPECT_TRUE(W(kWindow)->isVisible());
    QTest::keyClick(W(kWindow), Qt::Key_Escape);
    EXPECT_EQ(asked, 2);

    // A window the program lets close is hidden in the model too.
    model.SetVisible(Ref(kWindow), true);
    model.OnCanClose(kWindow, [] { return true; });
    W(kWindow)->close();
    EXPECT_FALSE(model.Visible(Ref(kWindow)));
}

TEST_F(InputTest, AFailingHandlerDoesNotEndTheProgram) {
    model.On(Ref("按钮"), Event::Click, [] { throw std::runtime_error("broken handler"); });
    QTest::mouseClick(W("按钮"), Qt::LeftButton);
    QTest::mouseClick(W("超级按钮"), Qt::LeftButton);
    EXPECT_EQ(log.back(), "超级按钮 Click");
}

}  // namespace
}  // namespace lottery::qt::testing
