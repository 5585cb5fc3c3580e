// The prize-draw program: the logic on the named-control model, shown with Qt widgets, with
// the real event loop, sound and files.
#include <malloc.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/DrawCheck.h"
#include "mainwindow/Program.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Model.h"
#include "qt/QtText.h"
#include "qt/RealServices.h"
#include "qt/RunFolder.h"
#include "qt/RunLock.h"
#include "qt/SoundPlayer.h"
#include "qt/View.h"

namespace {

// The window a widget paints into, for a paint event; nullptr for any other event. A window
// whose every pixel a child paints gets no paint event of its own.
QWidget* PaintedWindow(QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) {
        return nullptr;
    }
    return static_cast<QWidget*>(watched)->window();
}

// For the start-up benchmark. Exit: leaves as soon as a first window has painted, be it the
// main window or the participant count message before it. OpenSettings: confirms that
// message, opens the configuration window as "设  置" does once the main window has painted,
// and leaves once that has painted too, printing the seconds the opening took. Stay:
// confirms the message and prints "shown" once the main window has painted, then runs on.
class FirstFrameExit : public QObject {
  public:
    enum class Then { Exit, OpenSettings, Stay };
    FirstFrameExit(Then then, std::function<void()> open) : then_(then), open_(std::move(open)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* window = PaintedWindow(watched, event);
        if (window == nullptr || done_) {
            return false;
        }
        if (then_ == Then::Exit) {
            QMetaObject::invokeMethod(
                this,
                [] {
                    lottery::qt::ReleaseRunLock();
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr) {
            if (watched != box) {
                return false;
            }
            // The participant count of a long list comes first: the operator confirms it.
            QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
        } else if (then_ == Then::Stay) {
            done_ = true;
            std::printf("shown\n");
            std::fflush(stdout);
        } else if (!opening_) {
            opening_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    started_ = std::chrono::steady_clock::now();
                    open_();
                },
                Qt::QueuedConnection);
        } else if (window->windowTitle() == QStringLiteral("配置")) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::chrono::duration<double> took =
                        std::chrono::steady_clock::now() - started_;
                    std::printf("%.6f\n", took.count());
                    std::fflush(stdout);
                    lottery::qt::ReleaseRunLock();
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    Then then_;
    std::function<void()> open_;
    bool opening_ = false;
    bool done_ = false;
    std::chrono::steady_clock::time_point started_;
};

// For the stage benchmark: the time each frame of the main window takes to paint (one
// update request or expose, painting and handing the picture to the display), a line
// "frame <ms>" each; and a second after the first frame, twenty full repaints of the whole
// window to the display, "full <ms>" each.
class FrameTimes : public QObject {
  public:
    FrameTimes(const lottery::qt::View& view, const QString& path)
        : view_(view), out_(std::fopen(path.toLocal8Bit().constData(), "w")) {}
    ~FrameTimes() override {
        if (out_ != nullptr) {
            std::fclose(out_);
        }
    }
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* main = view_.WindowWidget(lottery::kMainWindow);
        if (out_ == nullptr || inside_ || main == nullptr) {
            return false;
        }
        // A frame comes on an update request to the window, or on the display's expose of
        // it: the first frame and every one after the window was covered.
        const bool frame = (watched == main && event->type() == QEvent::UpdateRequest) ||
                           (watched == main->windowHandle() && event->type() == QEvent::Expose);
        if (!frame) {
            return false;
        }
        inside_ = true;
        QElapsedTimer took;
        took.start();
        QCoreApplication::sendEvent(watched, event);
        Log(fullsLeft_ > 0 && full_ ? "full" : "frame", took.nsecsElapsed());
        inside_ = false;
        if (full_) {
            full_ = false;
            --fullsLeft_;
            QTimer::singleShot(50, this, [this, main] { RepaintAll(main); });
        } else if (!started_) {
            started_ = true;
            // Once the stage has settled, as when a box over it closes or the window is
            // shown again in the middle of the evening.
            QTimer::singleShot(1000, this, [this, main] { RepaintAll(main); });
        }
        return true;
    }

  private:
    void RepaintAll(QWidget* main) {
        if (fullsLeft_ > 0) {
            full_ = true;
            main->update();
            for (QWidget* widget : main->findChildren<QWidget*>()) {
                widget->update();
            }
        }
    }
    void Log(const char* what, qint64 ns) {
        std::fprintf(out_, "%s %.3f\n", what, static_cast<double>(ns) / 1e6);
        std::fflush(out_);
    }
    const lottery::qt::View& view_;
    std::FILE* out_;
    bool inside_ = false;
    bool started_ = false;
    bool full_ = false;  // the next frame is a full repaint
    int fullsLeft_ = 20;
};

// For the end-to-end tests: once the main window has painted, writes where the big elements
// of the draw screen landed on the screen and the pixel size of their letters, one line each:
// name, left, top, width, height, letter pixels (0 for none); the notice on the stage too
// when there is one.
class LayoutDump : public QObject {
  public:
    LayoutDump(const lottery::qt::View& view, QString path) : view_(view), path_(std::move(path)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QWidget* window = PaintedWindow(watched, event);
        if (!done_ && window != nullptr && window == view_.WindowWidget(lottery::kMainWindow)) {
            done_ = true;
            QMetaObject::invokeMethod(
                this, [this] { Write(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void Write() const {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return;
        }
        QTextStream out(&file);
        for (const char* name :
             {"图片框1", "外形框31", "超级按钮3", "外形框1", "透明标签7", "超级按钮5", "透明标签6",
              "透明标签8", "透明标签1", "透明标签2", "透明标签3", "透明标签4", "透明标签5",
              "特等奖1", "三等奖1", lottery::kNoticeFrame}) {
            const QWidget* w = view_.Widget({lottery::kMainWindow, name});
            if (w == nullptr || !w->isVisible()) {
                continue;
            }
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            out << QString::fromUtf8(name) << ' ' << r.x() << ' ' << r.y() << ' ' << r.width()
                << ' ' << r.height() << ' ' << std::max(w->font().pixelSize(), 0) << '\n';
        }
    }
    const lottery::qt::View& view_;
    QString path_;
    bool done_ = false;
};

// Runs `then` once the main window's first frame is painted, the work the stage does not
// need to show. A window manager that never shows the window holds it up for a second at
// most after the window is shown.
class AfterFirstFrame : public QObject {
  public:
    AfterFirstFrame(const lottery::qt::View& view, std::function<void()> then)
        : view_(view), then_(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* main = view_.WindowWidget(lottery::kMainWindow);
        if (queued_ || main == nullptr) {
            return false;
        }
        if (event->type() == QEvent::Show && watched == main) {
            QTimer::singleShot(1000, this, [this] { Run(); });
        } else if (PaintedWindow(watched, event) == main) {
            queued_ = true;
            QMetaObject::invokeMethod(
                this, [this] { Run(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void Run() {
        if (std::exchange(done_, true)) {
            return;
        }
        QCoreApplication::instance()->removeEventFilter(this);
        then_();
    }
    const lottery::qt::View& view_;
    std::function<void()> then_;
    bool queued_ = false;
    bool done_ = false;
};

// The whole file, as the program reads every file: a folder, FIFO or device, or a file past
// the size limit, is refused rather than read or waited on.
std::optional<std::string> ReadFile(const std::string& path, std::string& why) {
    const std::optional<std::string> gbk = lottery::Utf8ToGbkStrict(path);
    if (!gbk) {
        why = "路径中有无法识别的字符";
        return std::nullopt;
    }
    lottery::FileContent file = lottery::ReadWholeFile(*gbk);
    switch (file.status) {
        case lottery::ReadStatus::Ok:
            return std::move(file.bytes);
        case lottery::ReadStatus::NotRegular:
            why = "不是普通文件";
            break;
        case lottery::ReadStatus::TooLarge:
            why = "文件太大";
            break;
        default:
            why = std::strerror(file.error != 0 ? file.error : ENOENT);
            break;
    }
    return std::nullopt;
}

// luckydraw --verify JOURNAL [--list FILE] [--draw N]: checks the journal's draws against
// the list without a display, before anything of Qt starts. 0 when everything agrees, 1 at
// the first disagreement, 2 when the files cannot be read.
int Verify(int argc, char* argv[]) {
    const char* usage =
        "用法：luckydraw --verify 抽奖记录.txt [--list 名单文件] [--draw 第几次]\n"
        "不给名单时用抽奖记录旁边的 本次抽奖名单.txt。\n";
    std::string journal;
    std::string list;
    std::optional<long long> draw;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list" && i + 1 < argc) {
            list = argv[++i];
        } else if (arg == "--draw" && i + 1 < argc) {
            char* end = nullptr;
            draw = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || *draw < 1) {
                std::fputs(usage, stderr);
                return 2;
            }
        } else if (journal.empty() && !arg.starts_with("--")) {
            journal = arg;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (journal.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (list.empty()) {
        list = (std::filesystem::path(journal).parent_path() / "本次抽奖名单.txt").string();
    }
    std::string why;
    const auto journalBytes = ReadFile(journal, why);
    const auto listBytes = journalBytes ? ReadFile(list, why) : std::nullopt;
    if (!listBytes) {
        std::fprintf(stderr, "无法读取 %s：%s\n", (journalBytes ? list : journal).c_str(),
                     why.c_str());
        return 2;
    }
    const lottery::DrawCheckResult result = lottery::CheckDraws(
        lottery::ParseJournal(*journalBytes), lottery::ListFileAsGbk(*listBytes), draw);
    std::fputs(result.report.c_str(), stdout);
    return result.agrees ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "--verify") == 0) {
        return Verify(argc, argv);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("luckydraw"));
    QApplication::setApplicationVersion(QStringLiteral(LUCKYDRAW_VERSION));
    // Ties the windows to the menu entry, and gives them its icon once installed.
    QApplication::setDesktopFileName(QStringLiteral(LUCKYDRAW_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(LUCKYDRAW_APP_ID)));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QTranslator translator;
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
    // Installed, the settings live in a folder of the user's own, made at the first start.
    const lottery::qt::RunFolderChoice place =
        lottery::qt::ChooseRunFolder(lottery::qt::GatherRunFolderFacts(
            QCoreApplication::applicationDirPath().toStdString(), LUCKYDRAW_DEFAULTS_FROM_PROGRAM));
    const QString runDirectory = QString::fromStdString(place.runFolder);
    // Every path the program keeps is GBK text; in a folder whose name GBK cannot hold, no
    // setting could be read or kept. Say so rather than run without them.
    if (!lottery::Utf8ToGbkStrict(place.runFolder)) {
        const QString foreign = lottery::qt::ForeignCharacters(runDirectory);
        QString text = QStringLiteral(
                           "程序所在文件夹的路径中有无法识别的字符（%1），"
                           "请把程序放到其它文件夹后再启动。")
                           .arg(foreign);
        if (place.perUser) {
            text = QStringLiteral(
                       "保存设置的文件夹 %1 的路径中有无法识别的字符（%2），"
                       "请用环境变量 XDG_DATA_HOME 指定其它文件夹后再启动。")
                       .arg(runDirectory, foreign);
        }
        lottery::qt::StartupBox(text);
        return 1;
    }
    if (place.perUser) {
        // What is missing comes from the defaults; what the user has is never replaced.
        lottery::qt::FillRunFolder(place.runFolder, place.defaultsFolder);
    }
    // The default settings name their files relative to the run directory.
    QDir::setCurrent(runDirectory);
    if (!lottery::qt::TakeRunLock(runDirectory)) {
        return 1;
    }
    lottery::qt::SoundPlayer sound(lottery::qt::SoundPlayer::When::Later);
    lottery::Model model;
    FirstFrameExit firstFrame(
        std::getenv("LUCKYDRAW_BENCH_OPEN_SETTINGS") != nullptr ? FirstFrameExit::Then::OpenSettings
        : std::getenv("LUCKYDRAW_BENCH_STAY") != nullptr        ? FirstFrameExit::Then::Stay
                                                                : FirstFrameExit::Then::Exit,
        [&] {
            lottery::qt::Dispatch("bench",
                                  [&] { model.SetVisible(lottery::ConfigWindowRef(), true); });
        });

    lottery::qt::View view(model);
    lottery::qt::RealServices services(model, view, sound, lottery::Utf8ToGbk(place.runFolder));
    lottery::Program program(model, services);
    // Its filter comes first, so the probes below see each paint before it does.
    AfterFirstFrame rest(view, [&] {
        view.BuildOtherWindows();
        sound.Open();  // the start's music begins now
        lottery::qt::Dispatch("shown", [&] { program.StageShown(); });
    });
    if (std::getenv("LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME") != nullptr) {
        QApplication::instance()->installEventFilter(&firstFrame);
    }
    LayoutDump layout(view, qEnvironmentVariable("LUCKYDRAW_E2E_LAYOUT"));
    if (qEnvironmentVariableIsSet("LUCKYDRAW_E2E_LAYOUT")) {
        QApplication::instance()->installEventFilter(&layout);
    }
    std::unique_ptr<FrameTimes> frames;
    if (qEnvironmentVariableIsSet("LUCKYDRAW_BENCH_FRAMES")) {
        frames = std::make_unique<FrameTimes>(view, qEnvironmentVariable("LUCKYDRAW_BENCH_FRAMES"));
        QApplication::instance()->installEventFilter(frames.get());
    }
    // The stage's widgets are made from the model as the start left it; the configuration
    // window, and the offer to restore an unfinished draw, once the stage has painted.
    lottery::qt::Dispatch("start", [&] { program.Start(); });
    view.BuildMainWindow();
    view.ShowWindows();
    QApplication::exec();
    return 0;
}
