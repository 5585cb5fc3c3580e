// Typed text goes into the model as GBK at once; what GBK cannot hold, or what would pass a
// box's byte limit, is refused where it is typed.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "TestWindow.h"
#include "qt/FileFilter.h"
#include "qt/GbkInput.h"

namespace lottery::qt::testing {
namespace {

class TextInputTest : public ::testing::Test, public ViewFixture {
  protected:
    // Typed as one key, as an input method or a non-Latin keyboard delivers it.
    static void TypeKey(QWidget* w, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }
    static void Commit(QWidget* w, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(w, &event);
    }
    std::string Caption(const char* name) { return GbkToUtf8(model.Caption(Ref(name))); }
};

TEST_F(TextInputTest, TypedTextGoesIntoTheModelAtOnce) {
    W("编辑框")->setFocus();
    QTest::keyClicks(W("编辑框"), "ab");
    EXPECT_EQ(Caption("编辑框"), "ab");
    TypeKey(W("编辑框"), QStringLiteral("中"));
    EXPECT_EQ(model.Caption(Ref("编辑框")), "ab中"_gbk);
    Commit(W("编辑框"), QStringLiteral("奖"));
    EXPECT_EQ(Caption("编辑框"), "ab中奖");
    QTest::keyClick(W("编辑框"), Qt::Key_Backspace);
    EXPECT_EQ(Caption("编辑框"), "ab中");
}

TEST_F(TextInputTest, TheSeventeenthByteIsRefused) {
    auto* edit = As<QLineEdit>("编辑框");  // at most 16 bytes, like 获奖标题
    edit->setFocus();
    for (QChar c : QStringLiteral("二〇一七年获奖名单")) {
        TypeKey(edit, QString(c));
    }
    EXPECT_EQ(Caption("编辑框"), "二〇一七年获奖名");
    EXPECT_EQ(model.Caption(Ref("编辑框")).size(), 16u);
    EXPECT_EQ(edit->text(), QStringLiteral("二〇一七年获奖名"));

    // Deleting one character makes room for one again; a single byte does not fill it twice.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(Caption("编辑框"), "二〇一七年获奖ab");
    QTest::keyClicks(edit, "c");
    EXPECT_EQ(Caption("编辑框"), "二〇一七年获奖ab");
}

TEST_F(TextInputTest, APasteIsCutToTheLimit) {
    auto* edit = As<QLineEdit>("编辑框");
    QGuiApplication::clipboard()->setText(QStringLiteral("获奖名单2017年获奖名单"));
    edit->paste();
    EXPECT_EQ(Caption("编辑框"), "获奖名单2017年获");
}

TEST_F(TextInputTest, CharactersGbkCannotHoldAreRefused) {
    auto* edit = As<QLineEdit>("编辑框");
    edit->setFocus();
    QTest::keyClicks(edit, "A");
    TypeKey(edit, QStringLiteral("😀"));
    Commit(edit, QStringLiteral("😀"));
    TypeKey(edit, QStringLiteral("가"));  // Hangul: no GBK code
    EXPECT_EQ(Caption("编辑框"), "A");
    EXPECT_EQ(edit->text(), QStringLiteral("A"));

    auto* box = As<QPlainTextEdit>("多行");
    box->setFocus();
    QTest::keyClicks(box, "1");
    TypeKey(box, QStringLiteral("😀"));
    Commit(box, QStringLiteral("😀"));
    QTest::keyClick(box, Qt::Key_Return);
    TypeKey(box, QStringLiteral("陈"));
    EXPECT_EQ(model.Caption(Ref("多行")), "1\r\n陈"_gbk);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("1\n陈"));
}

// Typing in one line never rewrites the others: bytes the box cannot show (shown as "?")
// and the CRLF line ends stay exactly as they were.
TEST_F(TextInputTest, EditingOneLineKeepsEveryOtherLinesBytes) {
    const std::string odd =
        "1\x80\xFF"
        "1";  // not GBK: shown, not stored, as "?"
    const std::string list = "1陈一木1\r\n"_gbk + odd + "\r\n3张三丰3\r\n"_gbk;
    model.SetCaption(Ref("多行"), list);
    auto* box = As<QPlainTextEdit>("多行");
    box->setFocus();
    QTextCursor cursor(box->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    box->setTextCursor(cursor);
    TypeKey(box, QStringLiteral("丰"));
    EXPECT_EQ(model.Caption(Ref("多行")), "1陈一木1\r\n"_gbk + odd + "\r\n3张三丰3丰\r\n"_gbk);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(model.Caption(Ref("多行")), list);
    // A new line at the end is a CRLF like the others.
    box->moveCursor(QTextCursor::End);
    TypeKey(box, QStringLiteral("4"));
    EXPECT_EQ(model.Caption(Ref("多行")), list + "4");
}

TEST_F(TextInputTest, PastingIntoTheListKeepsWhatGbkCanHold) {
    auto* box = As<QPlainTextEdit>("多行");
    QGuiApplication::clipboard()->setText(QStringLiteral("1陈一木1\n2吴😀三禾2"));
    box->paste();
    EXPECT_EQ(model.Caption(Ref("多行")), "1陈一木1\r\n2吴三禾2"_gbk);
}

TEST_F(TextInputTest, ReadOnlyBoxesTakeNoTyping) {
    Model m;
    std::vector<Control> d = TestWindowDesign();
    for (Control& c : d) {
        c.readOnly = c.kind == Kind::EditBox;
    }
    m.AddWindow(d);
    View v(m);
    v.Build();
    v.ShowWindows();
    QTest::keyClicks(v.Widget({kWindow, "编辑框"}), "abc");
    QTest::keyClicks(v.Widget({kWindow, "多行"}), "abc");
    EXPECT_EQ(m.Caption({kWindow, "编辑框"}), "");
    EXPECT_EQ(m.Caption({kWindow, "多行"}), "");
}

TEST(AdmitEditTest, KeepsWhatFits) {
    struct Case {
        const char* before;
        const char* after;
        int maxBytes;
        const char* kept;
        bool cut;
        const char* foreign;
    };
    const Case cases[] = {
        {"", "abc", 0, "abc", false, ""},
        {"ab", "a中b", 4, "a中b", false, ""},
        {"abc", "abcd", 3, "abc", true, ""},
        // A paste is cut to what fits, at a character.
        {"年", "年获奖名单", 6, "年获奖", true, ""},
        {"名单", "名x单", 4, "名单", true, ""},
        // Text longer than the limit, set by the program: it may shrink, not grow.
        {"一二三四", "一二三", 4, "一二三", false, ""},
        {"一二三四", "一二三四五", 4, "一二三四", true, ""},
        {"一二三四", "一二X四", 4, "一二X四", false, ""},
        // Selected text replaced by typing.
        {"abcd", "aXd", 4, "aXd", false, ""},
        {"ab", "a😀b", 0, "ab", false, "😀"},
        {"", "名😀单가", 0, "名单", false, "😀가"},
    };
    for (const Case& c : cases) {
        const Admitted a =
            AdmitEdit(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.maxBytes);
        EXPECT_EQ(a.text, QString::fromUtf8(c.kept)) << c.before << " -> " << c.after;
        EXPECT_EQ(a.cut, c.cut) << c.before << " -> " << c.after;
        EXPECT_EQ(a.foreign, QString::fromUtf8(c.foreign)) << c.before << " -> " << c.after;
    }
}

TEST(NameFiltersTest, DesignFiltersBecomeQtFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {".wav", {QStringLiteral(".wav (*.wav)")}},
        {".txt", {QStringLiteral(".txt (*.txt)")}},
        {"图片*.jpg|*.jpg", {QStringLiteral("图片*.jpg (*.jpg)")}},
        {"音乐*.wav|*.wav", {QStringLiteral("音乐*.wav (*.wav)")}},
        {"文本文档（*.txt）|（*.txt）", {QStringLiteral("文本文档（*.txt） (*.txt)")}},
        {"图片|*.jpg;*.png|全部|*.*",
         {QStringLiteral("图片 (*.jpg *.png)"), QStringLiteral("全部 (*.*)")}},
        {"名单 .txt .csv .xlsx|*.txt;*.csv;*.xlsx|所有文件|*",
         {QStringLiteral("名单 .txt .csv .xlsx (*.txt *.csv *.xlsx)"),
          QStringLiteral("所有文件 (*)")}},
        {"", {QStringLiteral("* (*)")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
    }
}

}  // namespace
}  // namespace lottery::qt::testing
