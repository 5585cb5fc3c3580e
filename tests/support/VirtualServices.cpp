#include "support/VirtualServices.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "designs/Controls.h"
#include "engine/StageShow.h"
#include "platform/Gbk.h"

namespace lottery::testing {

int ScriptedRandom::Between(int a, int b) {
    // Scripted values are used first, in push order, each clamped into the bounds that
    // NormaliseBounds gives. Once the script is empty, the seeded fallback stream answers.
    if (script_.empty()) {
        return fallback_.Between(a, b);
    }
    const Bounds r = NormaliseBounds(a, b);
    int v = script_.front();
    script_.pop_front();
    return std::clamp(v, r.low, r.high);
}

VirtualServices::VirtualServices(Model& model, std::string runDirectory)
    : model_(model), runDirectory_(std::move(runDirectory)) {
    // Registering as an observer is how Changed hears of the period changes that drive timers; the
    // destructor removes it again.
    model_.AddObserver(this);
}

VirtualServices::~VirtualServices() {
    model_.RemoveObserver(this);
}

void VirtualServices::Schedule(std::int64_t due, Task task) {
    // seq_ breaks ties, so items due at the same time run in the order they were posted.
    queue_.emplace(Item{due, seq_++}, std::move(task));
}

void VirtualServices::Post(int afterMs, std::function<void()> action, std::string what) {
    Schedule(now_ + afterMs, {std::move(what), std::move(action), {}});
}

std::size_t VirtualServices::PendingTasks() const {
    // Stale timer ticks stay queued until Delay reaches them, so the count skips entries whose
    // stale check says the timer was stopped or restarted.
    return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [](const auto& e) {
        return !e.second.stale || !e.second.stale();
    }));
}

std::optional<std::int64_t> VirtualServices::NextDue() const {
    for (const auto& [item, task] : queue_) {
        if (!task.stale || !task.stale()) {
            return item.due;
        }
    }
    return std::nullopt;
}

std::string VirtualServices::DumpQueue() const {
    std::string dump =
        "at " + std::to_string(now_) + " ms, " + std::to_string(PendingTasks()) + " pending:";
    for (const auto& [item, task] : queue_) {
        if (!task.stale || !task.stale()) {
            dump += "\n  at " + std::to_string(item.due) + " ms: " + task.what;
        }
    }
    return dump;
}

void VirtualServices::Unanswered(const std::string& what) {
    // ADD_FAILURE records the failure along with the queue's dump. The throw then unwinds out of
    // the program code that asked.
    ADD_FAILURE() << what << " nobody answers\n" << DumpQueue();
    throw UnansweredModal(what);
}

void VirtualServices::Delay(int ms) {
    // A zero or negative pause does nothing at all, not even onPause.
    if (ms <= 0) {
        return;
    }
    const std::int64_t target = now_ + ms;
    if (onPause) {
        onPause();
    }
    // Items are extracted before they run, so a nested Delay cannot rerun them and may drain later
    // items itself. For example, Delay(100) at 0 with items due at 30 and 80: the item at 30 runs,
    // and if it calls Delay(100), that nested call drains up to 130, including the item at 80. The
    // outer loop then finds nothing left and ends with now_ = 130.
    while (!queue_.empty() && queue_.begin()->first.due <= target) {
        auto node = queue_.extract(queue_.begin());
        now_ = std::max(now_, node.key().due);
        node.mapped().run();
        if (onPause) {
            onPause();
        }
    }
    // A nested pause that ran longer has already taken us past the target.
    now_ = std::max(now_, target);
}

void VirtualServices::Sleep(int ms) {
    // Sleep is recorded and moves the clock without running the queue.
    sleeps.push_back(ms);
    // Nothing runs while blocked; what falls due meanwhile runs at the next pause.
    now_ += std::max(ms, 0);
}

void VirtualServices::AnswerMessage(int afterMs) {
    messageAnswers_.push_back(afterMs);
}

void VirtualServices::AnswerAllMessages(bool on, int afterMs) {
    answerAll_ = on ? std::optional<int>(afterMs) : std::nullopt;
}

void VirtualServices::AnswerDialog(std::optional<std::string> gbkPath, int afterMs) {
    dialogAnswers_.push_back({std::move(gbkPath), afterMs});
}

void VirtualServices::AnswerMenu(std::optional<std::string> item) {
    menuAnswers_.push_back(std::move(item));
}

void VirtualServices::MessageBox(const std::string& text, int icon, const std::string& title) {
    messages.push_back({text, icon, title, now_});
    int afterMs;
    // A queued answer for a single box is used before the answer-all setting.
    if (!messageAnswers_.empty()) {
        afterMs = messageAnswers_.front();
        messageAnswers_.pop_front();
    } else if (answerAll_) {
        afterMs = *answerAll_;
    } else {
        // Unanswered never returns, so afterMs is always set by the time Delay is reached.
        Unanswered("message box: " + GbkToUtf8(text));
    }
    // The box is modal but events go on while it is open.
    Delay(afterMs);
}

void VirtualServices::AnswerQuestion(int button, int afterMs) {
    questionAnswers_.push_back({button, afterMs});
}

std::optional<std::string> VirtualServices::AskText(const std::string& text,
                                                    const std::string& initial, int maxChars,
                                                    const std::string& title) {
    // A text question is recorded like a question with OK and Cancel buttons and default 0. It is
    // answered at once, with no virtual time passing.
    messages.push_back({text, kIconNone, title, now_});
    questionButtons.push_back({"确定"_gbk, "取消"_gbk});
    questionDefaults.push_back(0);
    if (textAnswers_.empty()) {
        Unanswered("text question: " + GbkToUtf8(text) + " (" + GbkToUtf8(initial) + ", " +
                   std::to_string(maxChars) + ")");
    }
    std::optional<std::string> answer = textAnswers_.front();
    textAnswers_.pop_front();
    return answer;
}

std::string VirtualServices::SystemRandom(std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Bytes come from random_, so reseeding it or pushing values to it changes them. Each
        // request is also kept in randomBytes.
        out.push_back(static_cast<char>(random_.Between(0, 255)));
    }
    randomBytes.push_back(out);
    return out;
}

int VirtualServices::Ask(const std::string& text, const std::vector<std::string>& buttons,
                         int defaultButton, const std::string& title) {
    messages.push_back({text, kIconNone, title, now_});
    questionButtons.push_back(buttons);
    questionDefaults.push_back(defaultButton);
    // Queued answers come first. The answer-all button applies only when none is queued, and it
    // returns without any delay.
    if (questionAnswers_.empty() && answerAllQuestions_) {
        return *answerAllQuestions_;
    }
    if (questionAnswers_.empty()) {
        Unanswered("question: " + GbkToUtf8(text));
    }
    const QuestionAnswer answer = questionAnswers_.front();
    questionAnswers_.pop_front();
    Delay(answer.afterMs);
    return answer.button;
}

std::string VirtualServices::LocalTime() {
    if (!clock.empty()) {
        return clock;
    }
    // Hours cycle from 20 to 23 on the virtual clock. For example, now_ = 3,725,000 ms is 3725 s,
    // giving 21:02:05; after four virtual hours the hour wraps back to 20.
    const long long seconds = now_ / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "2026-12-31 %02lld:%02lld:%02lld", 20 + seconds / 3600 % 4,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

bool VirtualServices::OpenFileDialog(const ControlRef& dialog) {
    const Control& c = model_.At(dialog);
    // The dialog's settings are recorded as they were offered, before an answer overwrites the
    // file name.
    dialogs.push_back({dialog, c.dialogKind, c.fileName, c.filter, c.initialDir});
    if (dialogAnswers_.empty()) {
        Unanswered("file dialog: " + dialog.control);
    }
    DialogAnswer answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    Delay(answer.afterMs);
    // A cancelled answer leaves the model's file name untouched and returns false.
    if (!answer.path) {
        return false;
    }
    model_.SetFileName(dialog, *answer.path);
    return true;
}

void VirtualServices::PopupMenu(const ControlRef& menu, Point at) {
    menus.push_back(at);
    if (menuAnswers_.empty()) {
        Unanswered("popup menu: " + menu.control);
    }
    std::optional<std::string> item = menuAnswers_.front();
    menuAnswers_.pop_front();
    // A chosen item raises Selected on the control of that name in the menu's window. A nullopt
    // answer selects nothing.
    if (item) {
        model_.Raise({menu.window, *item}, Event::Selected);
    }
}

void VirtualServices::PlaySound(const std::string& path, bool loop) {
    sounds.push_back({SoundRecord::Play, path, loop, now_});
}

void VirtualServices::StopAllSounds() {
    sounds.push_back({SoundRecord::StopAll, "", false, now_});
}

void VirtualServices::UseScreen(const std::string& name) {
    usedScreens.push_back(name);
}

// The screen last used when it is still there, else the primary one.
Size VirtualServices::ScreenSize() {
    // When several screens are primary, the last one wins. With no match and no primary, an empty
    // Size is returned.
    const ScreenInfo* primary = nullptr;
    for (const ScreenInfo& s : screens_) {
        if (!usedScreens.empty() && s.name == usedScreens.back()) {
            return s.size;
        }
        if (s.primary) {
            primary = &s;
        }
    }
    return primary != nullptr ? primary->size : Size{};
}

std::string VirtualServices::Screenshot(const std::string&) {
    if (onScreenshot) {
        onScreenshot();
    }
    return screenshotBytes;
}

void VirtualServices::Exit(int code) {
    exitCode = code;
    // The throw stops the program at once; Harness::Input catches it.
    throw ProgramExited{code};
}

void VirtualServices::ArmTimer(const ControlRef& ref, std::uint64_t generation, std::int64_t due) {
    // A tick is stale once its timer's generation has moved on or was never recorded. Changing the
    // period therefore makes ticks armed earlier do nothing.
    auto stale = [this, ref, generation] {
        const auto it = timerGeneration_.find({ref.window, ref.control});
        return it == timerGeneration_.end() || it->second != generation;
    };
    Schedule(due, {"tick of timer " + ref.control,
                   [this, ref, generation, due, stale] {
                       if (stale()) {
                           return;
                       }
                       // Late ticks are not made up for, as with a real timer.
                       ArmTimer(ref, generation, std::max(due, now_) + model_.Period(ref));
                       // The next tick is armed before Raise, so a handler that changes the period
                       // bumps the generation and stales the tick just armed. For example, a tick
                       // due at 100 with period 50 that runs at 130 re-arms for 180, not 150.
                       model_.Raise(ref, Event::Tick);
                   },
                   stale});
}

void VirtualServices::Changed(const ControlRef& ref, Prop prop) {
    if (prop == Prop::Focus || prop == Prop::Redraw) {
        // Only focus and redraw changes are logged as view requests.
        requests.emplace_back(ref, prop);
    }
    // A notice is recorded each time the notice frame becomes visible, with the notice text's
    // caption at that moment.
    if (prop == Prop::Visible && ref == NoticeFrame() && model_.Visible(ref)) {
        notices.push_back({model_.Caption(NoticeText()), kIconNone, "", now_});
    }
    if (prop != Prop::Period) {
        return;
    }
    // Any period change, including one to zero, bumps the generation, so ticks already armed go
    // stale. Only a period above zero arms a fresh tick, one period from now.
    const std::uint64_t generation = ++timerGeneration_[{ref.window, ref.control}];
    const int period = model_.Period(ref);
    if (period > 0) {
        ArmTimer(ref, generation, now_ + period);
    }
}

}  // namespace lottery::testing
