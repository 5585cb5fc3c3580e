#pragma once
// Virtual time and recording services for tests: a whole draw runs in milliseconds.
//
// Time only moves inside Delay, Sleep and Advance. Delay(ms) runs every queued item due up
// to now + ms in (due time, posting order), setting "now" to each item's due time; items
// may delay again, nested. Modal boxes, dialogs and popup menus take their answers from
// scripts queued beforehand; one that finds no answer fails the test at once.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery::testing {

// Thrown by Exit so that the program stops at once, as a real exit would.
struct ProgramExited {
    int code;
};

// Thrown when a modal box or dialog has no scripted answer.
struct UnansweredModal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns scripted values first (each clamped to the asked range), then a seeded stream.
class ScriptedRandom : public Random {
  public:
    explicit ScriptedRandom(std::uint64_t seed = 1) : fallback_(seed) {}
    void Push(int value) { script_.push_back(value); }
    void Reseed(std::uint64_t seed) { fallback_ = UniformRandom(seed); }
    int Between(int a, int b) override;
    void Seed() override { ++seeds; }
    int seeds = 0;

  private:
    std::deque<int> script_;
    UniformRandom fallback_;
};

struct MessageRecord {
    std::string text;  // GBK
    int icon;
    std::string title;  // GBK, empty for the default title
    std::int64_t at;
};

struct SoundRecord {
    enum Op { Play, StopAll } op;
    std::string path;  // GBK
    bool loop;
    std::int64_t at;
};

struct DialogRecord {
    ControlRef dialog;
    int kind;
    std::string fileName;  // as offered when opened
    std::string filter;
    std::string initialDir;
};

class VirtualServices : public Services, public ModelObserver {
  public:
    VirtualServices(Model& model, std::string runDirectory);
    ~VirtualServices() override;

    std::int64_t Now() const { return now_; }
    // Runs everything due in the next ms, as a top-level pause would.
    void Advance(int ms) { Delay(ms); }
    // Queues an action (a click, a mouse move) at now + afterMs; `what` names it in the
    // queue's dump.
    void Post(int afterMs, std::function<void()> action, std::string what = "posted action");
    // What is waiting to run: timer ticks still armed and posted actions, the time the first
    // of them is due, and one line for each, in order, for a test's failure message.
    std::size_t PendingTasks() const;
    std::optional<std::int64_t> NextDue() const;
    std::string DumpQueue() const;

    // Scripts. A message box is closed after `afterMs` of virtual time, during which events
    // run; a dialog answers with a GBK path or cancels (nullopt); a popup menu chooses an
    // item by name or nothing.
    void AnswerMessage(int afterMs = 0);
    void AnswerAllMessages(bool on, int afterMs = 0);
    void AnswerDialog(std::optional<std::string> gbkPath, int afterMs = 0);
    void AnswerMenu(std::optional<std::string> item);
    // A question is answered with the index of a button, after `afterMs`; questions beyond
    // the queued answers take `button` of AnswerAllQuestions while it is set.
    void AnswerQuestion(int button, int afterMs = 0);
    void AnswerAllQuestions(std::optional<int> button) { answerAllQuestions_ = button; }
    // A text question is answered with GBK text, or cancelled (nullopt).
    void AnswerText(std::optional<std::string> gbk) { textAnswers_.push_back(std::move(gbk)); }

    void SetMouse(Point p) { mouse_ = p; }
    // One screen of that size, the primary one.
    void SetScreen(Size s) { screens_ = {{"DP-1", s, true}}; }
    void SetScreens(std::vector<ScreenInfo> screens) { screens_ = std::move(screens); }
    // The source of the system random bytes: a seeded stream, so that a test can vary it.
    ScriptedRandom& random() { return random_; }
    // The random bytes asked for, each request in order.
    std::vector<std::string> randomBytes;

    // What the program did.
    std::vector<MessageRecord> messages;  // questions too, with their buttons
    // Notices shown on the stage, each time one appears (with what it adds to).
    std::vector<MessageRecord> notices;
    std::vector<std::vector<std::string>> questionButtons;
    std::vector<int> questionDefaults;
    std::vector<SoundRecord> sounds;
    std::vector<std::string> usedScreens;  // every UseScreen, in order
    std::vector<DialogRecord> dialogs;
    std::vector<Point> menus;
    std::vector<std::string> urls;
    // Whether a browser starts for OpenUrl.
    bool browser = true;
    std::vector<std::int64_t> sleeps;
    // Focus and redraw requests to the view, in order.
    std::vector<std::pair<ControlRef, Prop>> requests;
    std::optional<int> exitCode;
    std::string screenshotBytes = "BM-virtual-screenshot";
    // Runs wherever the real loop would paint the stage: as a pause begins and after each
    // event it runs.
    std::function<void()> onPause;
    // What the clock says, when set ("2027-01-01 14:00:00"); else 2026-12-31 from 20:00.
    std::string clock;
    // Runs as the screenshot is taken, to see the stage as it was then.
    std::function<void()> onScreenshot;

    // Services.
    std::string RunDirectory() override { return runDirectory_; }
    void Delay(int ms) override;
    void Sleep(int ms) override;
    void MessageBox(const std::string& text, int icon, const std::string& title) override;
    int Ask(const std::string& text, const std::vector<std::string>& buttons, int defaultButton,
            const std::string& title) override;
    // Virtual time from 2026-12-31 20:00:00.
    std::optional<std::string> AskText(const std::string& text, const std::string& initial,
                                       int maxChars, const std::string& title) override;
    std::string LocalTime() override;
    bool OpenFileDialog(const ControlRef& dialog) override;
    void PopupMenu(const ControlRef& menu, Point at) override;
    void PlaySound(const std::string& path, bool loop) override;
    void StopAllSounds() override;
    std::vector<ScreenInfo> Screens() override { return screens_; }
    void UseScreen(const std::string& name) override;
    Size ScreenSize() override;
    Point MousePosition() override { return mouse_; }
    std::string Screenshot(const std::string& window) override;
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return browser;
    }
    void Exit(int code) override;
    std::string SystemRandom(std::size_t bytes) override;
    Random& RollRng() override { return rollRandom_; }
    ScriptedRandom& rollRandom() { return rollRandom_; }

    // Timers follow the model's period property.
    void Changed(const ControlRef& ref, Prop prop) override;

  private:
    struct Item {
        std::int64_t due;
        std::uint64_t seq;
        bool operator<(const Item& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };
    struct Task {
        std::string what;
        std::function<void()> run;
        std::function<bool()> stale;  // a timer stopped or restarted since it was armed
    };
    void Schedule(std::int64_t due, Task task);
    // Fails the test with the queue's dump, and stops the program there.
    [[noreturn]] void Unanswered(const std::string& what);
    void ArmTimer(const ControlRef& ref, std::uint64_t generation, std::int64_t due);

    Model& model_;
    std::string runDirectory_;
    std::int64_t now_ = 0;
    std::uint64_t seq_ = 0;
    std::map<Item, Task> queue_;
    std::map<std::pair<std::string, std::string>, std::uint64_t> timerGeneration_;
    std::deque<int> messageAnswers_;
    std::optional<int> answerAll_;
    struct DialogAnswer {
        std::optional<std::string> path;
        int afterMs;
    };
    std::deque<DialogAnswer> dialogAnswers_;
    std::deque<std::optional<std::string>> menuAnswers_;
    std::deque<std::optional<std::string>> textAnswers_;
    Point mouse_{500, 500};
    std::vector<ScreenInfo> screens_{{"DP-1", {1280, 800}, true}};
    ScriptedRandom random_;
    ScriptedRandom rollRandom_{2};
    struct QuestionAnswer {
        int button;
        int afterMs;
    };
    std::deque<QuestionAnswer> questionAnswers_;
    std::optional<int> answerAllQuestions_;
};

}  // namespace lottery::testing
