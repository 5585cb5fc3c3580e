// The prize programme as the 奖项设置 window edits it: adding, removing, moving and changing
// prizes, what is refused and why, and the presets.
#include "settings/ProgrammeEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Gbk.h"
#include "support/Programmes.h"

namespace lottery {
namespace {

using testing::Programme;

// Tests how the prize-list editor adds, changes, removes, moves and selects prizes, which edits it
// refuses and with what message, and the classic presets with their display lines. Each test loads
// or builds its own editor, runs operations and reads back Prizes, Selected, Fault or the returned
// refusal. Refusals come back as GBK text and are turned into UTF-8 so they can be matched against
// the literals. P and Shown convert between those literals and the editor's GBK prizes.
ProgrammePrize P(const char* name, int count, int perPress) {
    return {Utf8ToGbk(name), count, perPress};
}

// The prizes as "name count/per press" in order, the selected one marked with "*".
std::string Shown(const ProgrammeEditor& editor) {
    // Only the selected prize gets its "*" marker, so the selection's position after each edit can
    // be checked from one string.
    std::string text;
    for (std::size_t i = 0; i < editor.Prizes().size(); ++i) {
        const ProgrammePrize& p = editor.Prizes()[i];
        // A space goes before every prize but the first, so the start of the cases gives "三等奖20/5
        // *二等奖10/5 特等奖1/1".
        text += (text.empty() ? "" : " ") +
                std::string(static_cast<int>(i) == editor.Selected() ? "*" : "") +
                GbkToUtf8(p.name) + std::to_string(p.count) + "/" + std::to_string(p.perPress);
    }
    return text;
}

// Each operation from the same start: 三等奖, 二等奖 (selected), 特等奖.
TEST(ProgrammeEditor, OperationsOnTheSelectedPrize) {
    // The refused text is only a fragment, found with find, so the full message may carry more
    // words around it.
    struct Case {
        const char* what;
        std::function<std::string(ProgrammeEditor&)> operation;
        const char* after;    // the prizes afterwards, as Shown gives them
        const char* refused;  // part of the reason, "" when it was done
    };
    const Case cases[] = {
        {"add after the selected", [](ProgrammeEditor& e) { return e.Add(P("幸运奖", 30, 10)); },
         "三等奖20/5 二等奖10/5 *幸运奖30/10 特等奖1/1", ""},
        {"add with blanks around the name",
         [](ProgrammeEditor& e) { return e.Add(P("  幸运奖 ", 30, 10)); },
         "三等奖20/5 二等奖10/5 *幸运奖30/10 特等奖1/1", ""},
        {"add at the end with none selected",
         [](ProgrammeEditor& e) {
             // Select(-1) leaves nothing selected, and Add then appends at the end and selects the
             // new prize.
             e.Select(-1);
             return e.Add(P("幸运奖", 30, 10));
         },
         "三等奖20/5 二等奖10/5 特等奖1/1 *幸运奖30/10", ""},
        {"add a name there is", [](ProgrammeEditor& e) { return e.Add(P("特等奖", 2, 1)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "同名（“特等奖”）"},
        {"add without a name", [](ProgrammeEditor& e) { return e.Add(P(" ", 2, 1)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "第 3 个奖项没有名称"},
        {"add a name with a bar", [](ProgrammeEditor& e) { return e.Add(P("一|二", 2, 1)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "不能有“|”"},
        {"add a count of 0 (typed as no number)",
         [](ProgrammeEditor& e) { return e.Add(P("幸运奖", 0, 1)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "“幸运奖”的人数要在 1 到 500 之间"},
        {"add 501", [](ProgrammeEditor& e) { return e.Add(P("幸运奖", 501, 1)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "人数要在 1 到 500"},
        {"add 51 a press", [](ProgrammeEditor& e) { return e.Add(P("幸运奖", 100, 51)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "每次抽取的人数要在 1 到 50"},
        {"add more a press than the prize has",
         [](ProgrammeEditor& e) { return e.Add(P("幸运奖", 3, 5)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1",
         "第 3 个奖项“幸运奖”每次抽取的人数（5）不能多于它的人数（3）"},
        {"rename and recount", [](ProgrammeEditor& e) { return e.Change(P("阳光普照奖", 50, 25)); },
         "三等奖20/5 *阳光普照奖50/25 特等奖1/1", ""},
        {"change to its own name", [](ProgrammeEditor& e) { return e.Change(P("二等奖", 8, 4)); },
         "三等奖20/5 *二等奖8/4 特等奖1/1", ""},
        {"change to another's name", [](ProgrammeEditor& e) { return e.Change(P("三等奖", 8, 4)); },
         "三等奖20/5 *二等奖10/5 特等奖1/1", "第 2 个奖项和第 1 个奖项同名"},
        {"change with none selected",
         [](ProgrammeEditor& e) {
             // Selecting row 7 of a three-prize list counts as no selection, so Change is refused
             // and the list shows no "*".
             e.Select(7);
             return e.Change(P("幸运奖", 8, 4));
         },
         "三等奖20/5 二等奖10/5 特等奖1/1", "请先在列表中选中"},
        {"remove", [](ProgrammeEditor& e) { return e.Remove(); }, "三等奖20/5 *特等奖1/1", ""},
        {"remove the last",
         [](ProgrammeEditor& e) {
             // Removing the last prize moves the selection to the one before it, the new last.
             e.Select(2);
             return e.Remove();
         },
         "三等奖20/5 *二等奖10/5", ""},
        {"move up", [](ProgrammeEditor& e) { return e.Move(-1); },
         "*二等奖10/5 三等奖20/5 特等奖1/1", ""},
        {"move down", [](ProgrammeEditor& e) { return e.Move(1); },
         "三等奖20/5 特等奖1/1 *二等奖10/5", ""},
        {"move the first up",
         [](ProgrammeEditor& e) {
             // A refused move keeps both the order and the selection.
             e.Select(0);
             return e.Move(-1);
         },
         "*三等奖20/5 二等奖10/5 特等奖1/1", "已经是第一个"},
        {"move the last down",
         [](ProgrammeEditor& e) {
             e.Select(2);
             return e.Move(1);
         },
         "三等奖20/5 二等奖10/5 *特等奖1/1", "已经是最后一个"},
    };
    // Each case gets a fresh editor, so no operation sees another's effects.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgrammeEditor editor;
        editor.Load(Programme({{"三等奖", 20, 5}, {"二等奖", 10, 5}, {"特等奖", 1, 1}}));
        editor.Select(1);
        // The operation's refusal is GBK, like every editor string; empty means it was done.
        const std::string refusal = GbkToUtf8(c.operation(editor));
        EXPECT_EQ(Shown(editor), c.after);
        // An empty refused fragment demands an empty refusal, since find of "" would match any
        // text.
        if (*c.refused == '\0') {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.refused), std::string::npos) << refusal;
        }
    }
}

TEST(ProgrammeEditor, RemovingEveryPrizeLeavesNothingToStoreAndAddingStartsAgain) {
    ProgrammeEditor editor;
    editor.Load(Programme({{"一等奖", 3, 3}, {"特等奖", 1, 1}}));
    // The first removal leaves the selection on the remaining prize, so the second removal has
    // something to remove.
    EXPECT_EQ(editor.Remove(), "");
    EXPECT_EQ(editor.Remove(), "");
    EXPECT_EQ(editor.Selected(), -1);
    // With the list empty, Selected is -1 and a further Remove is refused as having nothing
    // selected.
    EXPECT_NE(GbkToUtf8(editor.Remove()).find("请先在列表中选中"), std::string::npos);
    // Fault reports the empty list on its own, with no operation asked for.
    EXPECT_NE(GbkToUtf8(editor.Fault()).find("至少要有一个奖项"), std::string::npos);
    // Adding into an empty list puts the prize at row 0, selects it and clears the fault.
    EXPECT_EQ(editor.Add(P("幸运奖", 100, 20)), "");
    EXPECT_EQ(Shown(editor), "*幸运奖100/20");
    EXPECT_EQ(editor.Fault(), "");
}

TEST(ProgrammeEditor, AtMostFiftyPrizes) {
    ProgrammeEditor editor;
    for (int i = 1; i <= kMaxPrizes; ++i) {
        // The names are plain ASCII, which GBK encodes unchanged, so they need no conversion.
        ASSERT_EQ(editor.Add({"P" + std::to_string(i), 1, 1}), "") << i;
    }
    const std::string refusal = GbkToUtf8(editor.Add(P("再一个", 1, 1)));
    EXPECT_NE(refusal.find("奖项最多 50 个"), std::string::npos) << refusal;
    // The refused 51st prize is not stored, and a full list is no fault.
    EXPECT_EQ(editor.Prizes().size(), 50u);
    EXPECT_EQ(editor.Fault(), "");
}

TEST(ProgrammeEditor, AStoredProgrammeThePressesCannotTakeIsFaultedByName) {
    // A settings file may hold more a press than the prize has; the editor stores no such.
    EXPECT_EQ(GbkToUtf8(ProgrammeEditor::EditorFault(Programme({{"a", 5, 5}, {"幸运奖", 2, 3}}))),
              "第 2 个奖项“幸运奖”每次抽取的人数（3）不能多于它的人数（2）。");
    // A single valid prize gives an empty fault.
    EXPECT_EQ(ProgrammeEditor::EditorFault(Programme({{"a", 5, 5}})), "");
}

TEST(ProgrammeEditor, TheEightClassicPlansAndTheirLines) {
    std::vector<std::string> names;
    std::vector<int> winners;
    for (const PrizePlan& plan : ClassicPlans()) {
        names.push_back(GbkToUtf8(ClassicPlanName(plan)));
        winners.push_back(ProgrammeWinners(ClassicProgramme(plan)));
        // Every classic preset must pass the same check a stored programme does.
        EXPECT_EQ(ProgrammeEditor::EditorFault(ClassicProgramme(plan)), "");
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "经典：一等奖5 二等奖10 三等奖20", "经典：一等奖5 二等奖10 三等奖15",
                         "经典：一等奖5 二等奖5 三等奖20", "经典：一等奖5 二等奖5 三等奖15",
                         "经典：一等奖3 二等奖10 三等奖20", "经典：一等奖3 二等奖10 三等奖15",
                         "经典：一等奖3 二等奖5 三等奖20", "经典：一等奖3 二等奖5 三等奖15"}));
    // Each total is the three counts plus the 1-winner 特等奖, for example 5+10+20+1=36 and
    // 3+5+15+1=24.
    EXPECT_EQ(winners, (std::vector<int>{36, 31, 31, 26, 34, 29, 29, 24}));
    // A display line is the name, a full-width space, then the count and the per-press count with
    // 名 after each.
    EXPECT_EQ(GbkToUtf8(ProgrammeLine(P("阳光普照奖", 120, 20))), "阳光普照奖　120名，每次20名");
}

TEST(ProgrammeEditor, TypedCounts) {
    struct Case {
        const char* typed;
        int count;
    };
    // Blanks are trimmed and full-width digits count. Anything not a whole non-negative number
    // gives 0, as does 99999, while 500 is read as it is.
    const Case cases[] = {{"20", 20}, {" 7 ", 7}, {"0", 0},     {"", 0},      {"abc", 0},
                          {"-3", 0},  {"2.5", 0}, {"500", 500}, {"99999", 0}, {"１２", 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(TypedCount(Utf8ToGbk(c.typed)), c.count) << c.typed;
    }
}

}  // namespace
}  // namespace lottery
