#include "qt/Probes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "designs/Controls.h"
#include "platform/Model.h"
#include "qt/FirstFrame.h"
#include "qt/LabelWidget.h"
#include "qt/RunLock.h"
#include "qt/View.h"

namespace lottery::qt {

namespace {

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
                    ReleaseRunLock();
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
                    ReleaseRunLock();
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
    FrameTimes(const View& view, const QString& path)
        : view_(view), out_(std::fopen(path.toLocal8Bit().constData(), "w")) {}
    ~FrameTimes() override {
        if (out_ != nullptr) {
            std::fclose(out_);
        }
    }
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        QWidget* main = view_.WindowWidget(kMainWindow);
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
    const View& view_;
    std::FILE* out_;
    bool inside_ = false;
    bool started_ = false;
    bool full_ = false;  // the next frame is a full repaint
    int fullsLeft_ = 20;
};

// For the end-to-end tests: once the main window has painted, writes where the big elements
// of the draw screen landed on the screen and the pixel size of their letters, one line each:
// name, left, top, width, height, letter pixels (0 for none); the notice on the stage too
// when there is one; the board's page label with its text; last "就绪 1" while the start button
// takes a press, "就绪 0" while not.
class LayoutDump : public QObject {
  public:
    LayoutDump(const View& view, QString path) : view_(view), path_(std::move(path)) {}
    // Written once the main window has painted, and again whenever the test has removed it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QWidget* window = PaintedWindow(watched, event);
        if (!watching_ && window != nullptr && window == view_.WindowWidget(kMainWindow)) {
            watching_ = true;
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] {
                if (!QFile::exists(path_)) {
                    Write();
                }
            });
            timer->start(200);
            QMetaObject::invokeMethod(
                this, [this] { Write(); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    // Whole or not at all: a test may be waiting for the file.
    void Write() const {
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            return;
        }
        QTextStream out(&file);
        std::vector<ControlRef> shown = {StagePicture(), TopBar(),       SettingsButton(),
                                         BoardFrame(),   WinnersTitle(), StartButton(),
                                         CompanyTitle(), YearTitle()};
        for (int k = 1; k <= kDrums; ++k) {
            shown.push_back(DrumLabel(k));
        }
        for (const ControlRef& ref : {SpecialPrizeSlot(), BoardSlot(Prize::Third, 1), NoticeFrame(),
                                      SpotlightFrame(), BoardPageLabel()}) {
            shown.push_back(ref);
        }
        for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
            shown.push_back(BoardCellLabel(k));
        }
        for (int k = 1; k <= kGridCells; ++k) {
            shown.push_back(GridCell(k));
        }
        for (const ControlRef& ref : shown) {
            const QWidget* w = view_.Widget(ref);
            if (w == nullptr || !w->isVisible()) {
                continue;
            }
            const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
            out << QString::fromStdString(ref.control) << ' ' << r.x() << ' ' << r.y() << ' '
                << r.width() << ' ' << r.height() << ' ' << std::max(w->font().pixelSize(), 0);
            // The page the board shows ("第2/4页"), so that a test can wait for it to turn.
            if (const auto* label = dynamic_cast<const LabelWidget*>(w);
                label != nullptr && ref == BoardPageLabel()) {
                out << ' ' << label->Text();
            }
            out << '\n';
        }
        // Whether the start button takes a press again: a test waits for it, not for time.
        if (const QWidget* start = view_.Widget(StartButton())) {
            out << QStringLiteral("就绪 ") << (start->isEnabled() ? 1 : 0) << '\n';
        }
        out.flush();
        file.commit();
    }
    const View& view_;
    QString path_;
    bool watching_ = false;
};

}  // namespace

Probes::Probes(const View& view, std::function<void()> openSettings) {
    auto install = [this](std::unique_ptr<QObject> probe) {
        QApplication::instance()->installEventFilter(probe.get());
        installed_.push_back(std::move(probe));
    };
    if (std::getenv("LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME") != nullptr) {
        install(std::make_unique<FirstFrameExit>(
            std::getenv("LUCKYDRAW_BENCH_OPEN_SETTINGS") != nullptr
                ? FirstFrameExit::Then::OpenSettings
            : std::getenv("LUCKYDRAW_BENCH_STAY") != nullptr ? FirstFrameExit::Then::Stay
                                                             : FirstFrameExit::Then::Exit,
            std::move(openSettings)));
    }
    if (qEnvironmentVariableIsSet("LUCKYDRAW_E2E_LAYOUT")) {
        install(std::make_unique<LayoutDump>(view, qEnvironmentVariable("LUCKYDRAW_E2E_LAYOUT")));
    }
    if (qEnvironmentVariableIsSet("LUCKYDRAW_BENCH_FRAMES")) {
        install(std::make_unique<FrameTimes>(view, qEnvironmentVariable("LUCKYDRAW_BENCH_FRAMES")));
    }
}

Probes::~Probes() = default;

}  // namespace lottery::qt
