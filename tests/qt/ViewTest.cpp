// Widgets follow the model at once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "TestWindow.h"
#include "qt/Fonts.h"
#include "qt/LabelWidget.h"
#include "qt/PictureBox.h"
#include "qt/SuperButton.h"
#include "qt/TextBox.h"

namespace lottery::qt::testing {
namespace {

// ViewTest joins gtest's fixture with ViewFixture, which supplies the model, view, log and the
// Ref, W and As helpers used unqualified below; gtest builds a new fixture for each test, so no
// test sees another's changes.
class ViewTest : public ::testing::Test, public ViewFixture {};

// Each caption is set as GBK bytes through the model and read back as a QString with no event
// processing in between. CRLF pairs become plain line breaks in labels and in the multi-line box.
TEST_F(ViewTest, CaptionsReachEveryKindOfWidget) {
    model.SetCaption(Ref(kWindow), "抽奖"_gbk);
    model.SetCaption(Ref("标签"), "第一行\r\n第二行"_gbk);
    model.SetCaption(Ref("透明标签"), "祝君中奖"_gbk);
    model.SetCaption(Ref("超级按钮"), "继续抽奖"_gbk);
    model.SetCaption(Ref("按钮"), "A&B"_gbk);
    model.SetCaption(Ref("编辑框"), "翠鸮软件工作室很长的名字超过了十六个字节"_gbk);
    model.SetCaption(Ref("多行"), "1陈一木1\r\n2吴三禾2"_gbk);

    EXPECT_EQ(W(kWindow)->windowTitle(), QStringLiteral("抽奖"));
    EXPECT_EQ(As<LabelWidget>("标签")->Text(), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(As<LabelWidget>("透明标签")->Text(), QStringLiteral("祝君中奖"));
    EXPECT_EQ(As<QAbstractButton>("超级按钮")->text(), QStringLiteral("继续抽奖"));
    // A lone ampersand is doubled, so the button shows "A&B" literally instead of turning B into a
    // mnemonic.
    EXPECT_EQ(As<QAbstractButton>("按钮")->text(), QStringLiteral("A&&B"));
    // Text the program sets is never cut by the typed-length limit.
    EXPECT_EQ(As<QLineEdit>("编辑框")->text(),
              QStringLiteral("翠鸮软件工作室很长的名字超过了十六个字节"));
    EXPECT_EQ(As<QPlainTextEdit>("多行")->toPlainText(), QStringLiteral("1陈一木1\n2吴三禾2"));
}

// Runs events until the box has taken all of its text (bounded, never a timing check).
void UntilFilled(TextBox* box) {
    // The bound of 100000 event passes keeps a stuck fill from hanging the run; the assertion then
    // fails instead. An ASSERT in a void helper returns only from the helper, so the calling test
    // goes on after a failure.
    for (int i = 0; i < 100000 && box->Filling(); ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(box->Filling());
}

TEST_F(ViewTest, AHiddenListBoxIsFilledWhenFirstShown) {
    // Lines are "i<name>i" joined by CRLF with no trailing break, so the roster has exactly 100000
    // lines: i=1 adds "1…1", i=2 adds "\r\n2…2", and so on.
    std::string roster;
    for (int i = 1; i <= 100000; ++i) {
        roster += (i > 1 ? "\r\n" : "") + std::to_string(i) + "陈一木"_gbk + std::to_string(i);
    }
    auto* box = As<TextBox>("多行");
    // With the window hidden the box defers filling, so both captions set here stay out of the
    // document; only the last one is expected to go in once the window shows.
    model.SetVisible(Ref(kWindow), false);
    model.SetCaption(Ref("多行"), "1吴三禾1"_gbk);  // replaced before the window shows
    model.SetCaption(Ref("多行"), roster);
    EXPECT_EQ(box->document()->blockCount(), 1);  // not yet: the window is hidden

    model.SetVisible(Ref(kWindow), true);
    // A long list goes in by slices between events; the box takes no typing meanwhile.
    EXPECT_TRUE(box->Filling());
    EXPECT_TRUE(box->isReadOnly());
    // Fewer than 100000 blocks right after showing proves the text goes in by slices rather than
    // in one call.
    EXPECT_LT(box->document()->blockCount(), 100000);
    UntilFilled(box);
    EXPECT_EQ(box->document()->blockCount(), 100000);
    EXPECT_EQ(box->document()->findBlockByNumber(99999).text(),
              QStringLiteral("100000陈一木100000"));
    EXPECT_FALSE(box->isReadOnly());
    // Filling leaves the model's GBK caption byte for byte as set, so the box never writes its own
    // text back while it fills.
    EXPECT_EQ(model.Caption(Ref("多行")), roster);  // filling is not an edit

    // A new text while the old one is still going in replaces it.
    model.SetCaption(Ref("多行"), roster);
    // The short text set straight after the long one must drop any pending slices; otherwise
    // roster lines would end up in the final plain text.
    model.SetCaption(Ref("多行"), "1陈一木1\r\n2吴三禾2"_gbk);
    UntilFilled(box);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("1陈一木1\n2吴三禾2"));
}

// A participant line never wraps; one too long for Qt to lay out quickly shows only its
// beginning, and the box is read-only meanwhile so that the list stays byte for byte.
TEST_F(ViewTest, VeryLongLinesShowTheirBeginningAndKeepTheList) {
    auto* box = As<TextBox>("多行");
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The limit is a character count per line; n holds it as a size_t so it can size the
    // std::string and QString values below.
    const auto n = static_cast<std::size_t>(TextBox::kLongestShownLine);
    struct Case {
        const char* what;
        std::string list;
        std::vector<QString> shown;  // block texts; a cut line by its first characters
        bool cut;
    };
    // The exact-limit line stays whole and the box stays editable. n+1 characters force a cut. The
    // third case uses lone CR as the line end, and the box must still split it into three blocks.
    const Case cases[] = {
        {"a line of exactly the limit",
         "1陈一木1\r\n"_gbk + std::string(n, 'a'),
         {QStringLiteral("1陈一木1"), QString(qsizetype(n), QLatin1Char('a'))},
         false},
        {"one line over it",
         std::string(n + 1, 'a') + "\r\n2吴三禾2"_gbk,
         {QString(qsizetype(n), QLatin1Char('a')), QStringLiteral("2吴三禾2")},
         true},
        {"a megabyte of Chinese in one line, between CR line ends",
         "1陈一木1\r"_gbk +
             [] {
                 std::string s;
                 // Each pass appends one two-byte GBK character, so the loop stops at exactly 1 <<
                 // 20 = 1048576 bytes, or 524288 characters, far beyond n.
                 while (s.size() < (1u << 20)) {
                     s += "陈"_gbk;
                 }
                 return s;
             }() +
             "\r3张三丰3"_gbk,
         {QStringLiteral("1陈一木1"), QString(qsizetype(n), QChar(0x9648)),
          QStringLiteral("3张三丰3")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.SetCaption(Ref("多行"), c.list);
        UntilFilled(box);
        ASSERT_EQ(box->document()->blockCount(), static_cast<int>(c.shown.size()));
        for (int i = 0; i < box->document()->blockCount(); ++i) {
            const QString text = box->document()->findBlockByNumber(i).text();
            // A cut block must start with its first n characters and may carry at most 40 more for
            // the notice.
            EXPECT_TRUE(text.startsWith(c.shown[i])) << i;
            EXPECT_LE(text.size(), c.shown[i].size() + 40) << i;
            // The notice must appear in exactly those blocks that are longer than n, so the
            // exact-limit case never shows it.
            EXPECT_EQ(text.contains(QStringLiteral("只显示开头")),
                      c.cut && text.size() > qsizetype(n))
                << i;
        }
        // The box is read-only exactly when some line was cut.
        EXPECT_EQ(box->isReadOnly(), c.cut);
        if (c.cut) {
            // The keystroke goes into a read-only box, so the caption check below shows it left
            // the model unchanged.
            QTest::keyClicks(box, "x");
        }
        // Compared whole, not printed: a megabyte would drown the report.
        EXPECT_TRUE(model.Caption(Ref("多行")) == c.list);
    }
    // A list of ordinary lines can be edited again.
    model.SetCaption(Ref("多行"), "1陈一木1"_gbk);
    UntilFilled(box);
    EXPECT_FALSE(box->isReadOnly());
    // Moving to the end first makes the keystroke append, so the model caption becomes the line
    // plus "x" in GBK.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "x");
    EXPECT_EQ(model.Caption(Ref("多行")), "1陈一木1x"_gbk);
}

TEST_F(ViewTest, HintVisibleDisabledAndGeometryFollow) {
    EXPECT_EQ(W("超级按钮")->toolTip(), QStringLiteral("点击开始"));
    model.SetHint(Ref("超级按钮"), "");
    EXPECT_TRUE(W("超级按钮")->toolTip().isEmpty());

    EXPECT_TRUE(W("标签")->isVisible());
    // Hiding the frame also makes its child label report not visible, because Qt's isVisible takes
    // ancestors into account.
    model.SetVisible(Ref("框"), false);
    EXPECT_FALSE(W("框")->isVisible());
    EXPECT_FALSE(W("标签")->isVisible());  // inside the hidden frame
    model.SetVisible(Ref("框"), true);
    EXPECT_TRUE(W("标签")->isVisible());

    model.SetDisabled(Ref("按钮"), true);
    EXPECT_FALSE(W("按钮")->isEnabled());
    model.SetDisabled(Ref("按钮"), false);
    EXPECT_TRUE(W("按钮")->isEnabled());

    // Children are placed in their container; a tab control's from its own corner.
    EXPECT_EQ(W("标签")->geometry(), QRect(5, 5, 120, 24));
    EXPECT_EQ(W("标签")->parentWidget(), W("框"));
    EXPECT_EQ(W("页内标签")->mapTo(W("选择夹"), QPoint(0, 0)), QPoint(4, 4));
    // The missing width keeps the frame's current 200, the height becomes 50, and the negative y
    // is applied as given.
    model.Move(Ref("框"), 30, -8, std::nullopt, 50);
    EXPECT_EQ(W("框")->geometry(), QRect(30, -8, 200, 50));
    model.Move(Ref(kWindow), 0, 0, 640, 400);
    EXPECT_EQ(W(kWindow)->geometry(), QRect(0, 0, 640, 400));
}

// The model sets selection, page and checked state directly; after the pending events run, the log
// must still be empty, so none of these changes come back as input events.
TEST_F(ViewTest, SelectionPageAndCheckedFollowWithoutRaisingEvents) {
    model.SetSelection(Ref("组合框"), 1);
    model.SetCurrentPage(Ref("选择夹"), 1);
    model.SetChecked(Ref("单选1"), true);
    model.SetChecked(Ref("选择框"), true);
    EXPECT_EQ(As<QComboBox>("组合框")->currentIndex(), 1);
    EXPECT_EQ(As<QTabWidget>("选择夹")->currentIndex(), 1);
    EXPECT_TRUE(As<QAbstractButton>("单选1")->isChecked());
    EXPECT_TRUE(As<QAbstractButton>("选择框")->isChecked());

    // Checking the second radio unchecks the first, so the view keeps the pair exclusive.
    model.SetChecked(Ref("单选2"), true);
    EXPECT_FALSE(As<QAbstractButton>("单选1")->isChecked());
    EXPECT_TRUE(As<QAbstractButton>("单选2")->isChecked());
    QApplication::processEvents();
    // log.front() is streamed only when the check fails, that is, only when the log is non-empty.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(ViewTest, WindowStateAndTopMostFollowAndTheWindowSystemsChangesComeBack) {
    QWidget* w = W(kWindow);
    model.Move(Ref(kWindow), 10, 20, 300, 200);
    model.SetTopMost(Ref(kWindow), true);
    // In Qt, changing window flags hides the widget, so the checks below require the view to show
    // the window again with its geometry unchanged.
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(10, 20, 300, 200));
    model.SetTopMost(Ref(kWindow), false);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->isVisible());

    model.SetWindowState(Ref(kWindow), WindowState::Minimised);
    EXPECT_TRUE(w->isMinimized());
    // The operator restores it from the task bar: a second minimise must act again.
    w->showNormal();
    // A restore made by the window system is written back into the model; without it the model
    // would still hold Minimised, and the next minimise could be skipped as no change.
    EXPECT_EQ(model.At(Ref(kWindow)).windowState, WindowState::Normal);
    model.SetWindowState(Ref(kWindow), WindowState::Minimised);
    EXPECT_TRUE(w->isMinimized());
}

// Encodes a solid red RGB32 image as PNG in memory and returns the bytes as a std::string, the
// form SetPicture takes.
std::string PngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(ViewTest, PictureDecodesOrShowsNothing) {
    auto* picture = As<PictureBox>("图片框");
    model.SetPicture(Ref("图片框"), PngBytes(40, 30));
    EXPECT_TRUE(picture->HasPicture());
    EXPECT_EQ(picture->PictureSize(), QSize(40, 30));
    W("图片框")->grab();  // paints the scaled picture

    const std::string png = PngBytes(40, 30);
    for (const std::string& bytes :
         {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2),
          std::string("\xFF\xD8\xFF\xE0 broken jpeg", 17)}) {
        // A valid 8x8 picture goes in before each bad input, so the check proves that a failed
        // decode clears the old picture rather than keeping it. grab() then paints the empty box.
        model.SetPicture(Ref("图片框"), PngBytes(8, 8));
        model.SetPicture(Ref("图片框"), bytes);
        EXPECT_FALSE(picture->HasPicture()) << bytes.size();
        W("图片框")->grab();
    }
}

TEST_F(ViewTest, TimerFollowsPeriodAndTicks) {
    QTimer* timer = view.Timer(Ref("时钟"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // A positive period starts the timer with that interval in milliseconds; zero stops it.
    model.SetPeriod(Ref("时钟"), 250);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);
    model.SetPeriod(Ref("时钟"), 0);
    EXPECT_FALSE(timer->isActive());

    model.SetPeriod(Ref("时钟"), 1);
    // With a 1 ms period the test waits up to 5 s for three ticks, each logged as "时钟 Tick".
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() >= 3; }, 5000));
    EXPECT_EQ(log.front(), "时钟 Tick");
    model.SetPeriod(Ref("时钟"), 0);
    log.clear();
    // After the timer stops and the log is cleared, 20 ms of event processing must log no more
    // ticks.
    QTest::qWait(20);
    EXPECT_TRUE(log.empty());
}

TEST(FontsTest, DesignedFacesMapToInstalledCjkFaces) {
    struct Case {
        const char* face;
        const char* family;
    };
    for (const Case& c : {Case{"宋体", kSerifFamily}, Case{"黑体", kSansFamily}}) {
        // FontOf maps each designed face onto an installed CJK family while keeping the pixel size
        // and bold. QFontInfo checks the font Qt actually resolved, not just the request.
        const QFont f = FontOf(Font{c.face, 64, true}, QFont());
        EXPECT_EQ(f.pixelSize(), 64);
        const QFontInfo info(f);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.face;
        EXPECT_TRUE(info.bold()) << c.face;
        EXPECT_EQ(info.pixelSize(), 64);
    }
    const QFont base = SansFont(12, false);
    // An empty Font yields the given base font unchanged.
    EXPECT_EQ(FontOf(Font{}, base), base);
}

}  // namespace
}  // namespace lottery::qt::testing
