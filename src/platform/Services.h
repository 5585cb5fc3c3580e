#pragma once
// The run-time services the logic calls: time, modal boxes, dialogs, sound, screen, exit.
// Two implementations: the real one on Qt and SDL, and the virtual-time one in tests.
// No widgets needed.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Model.h"
#include "platform/Random.h"

namespace lottery {

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

// A screen attached to the computer; its name as the system gives it, in GBK.
struct ScreenInfo {
    std::string name;
    Size size;
    bool primary = false;
};

enum Icon { kIconNone = 0, kIconError = 16, kIconInformation = 64 };

class Services {
  public:
    virtual ~Services() = default;

    // The folder that holds date/, as GBK text without a trailing separator: the program's
    // own folder, or the user's own one when the program is installed.
    virtual std::string RunDirectory() = 0;

    // Returns once ms have passed, dispatching events meanwhile (they run nested).
    virtual void Delay(int ms) = 0;
    // Returns once ms have passed; no key or click runs meanwhile (they wait until after
    // it). The screen goes on painting and timers go on ticking.
    virtual void Sleep(int ms) = 0;

    // Modal, one OK button; events go on meanwhile. An empty title shows "信息：".
    virtual void MessageBox(const std::string& text, int icon = kIconNone,
                            const std::string& title = {}) = 0;

    // Modal question, one button per caption (GBK); Enter chooses `defaultButton`. Returns
    // the index of the button chosen; closing the box chooses the last.
    virtual int Ask(const std::string& text, const std::vector<std::string>& buttons,
                    int defaultButton = 0, const std::string& title = {}) = 0;

    // Modal, one line to type in, at most maxChars characters, with OK and cancel: the text
    // typed (GBK), or nothing when cancelled.
    virtual std::optional<std::string> AskText(const std::string& text, const std::string& initial,
                                               int maxChars, const std::string& title = {}) = 0;

    // Shows the file dialog control `dialog` as its properties describe it. True when
    // confirmed: its file name then holds the chosen full path. False on cancel.
    virtual bool OpenFileDialog(const ControlRef& dialog) = 0;

    // Pops up the menu at a screen position; a chosen item raises Selected on the item.
    virtual void PopupMenu(const ControlRef& menu, Point at) = 0;

    // Plays the WAV file in the background, again and again while loop is set; sounds
    // overlap. A missing or broken file plays nothing.
    virtual void PlaySound(const std::string& path, bool loop) = 0;
    virtual void StopAllSounds() = 0;

    // The screens attached, the primary one among them.
    virtual std::vector<ScreenInfo> Screens() = 0;
    // The draw fills the screen of that name from now on; an unknown name keeps the screen.
    virtual void UseScreen(const std::string& name) = 0;
    // The size of the screen the draw fills.
    virtual Size ScreenSize() = 0;
    // The pointer on the main window's stage, in the stage's own units.
    virtual Point MousePosition() = 0;

    // The bytes of a BMP file (24 bits per pixel) of the whole window.
    virtual std::string Screenshot(const std::string& window) = 0;

    // Opens the address in the system's web browser without waiting for it; false when no
    // browser could be started.
    virtual bool OpenUrl(const std::string& url) = 0;

    // The local date and time as "2026-12-31 21:05:09", for records a person reads.
    virtual std::string LocalTime() = 0;

    // Ends the program at once with the code.
    virtual void Exit(int code) = 0;

    // Bytes from the system's random source, which nobody can foresee: a draw's secret seed.
    virtual std::string SystemRandom(std::size_t bytes) = 0;
    // Feeds the rolling display only, seeded apart: what the hall sees roll says nothing of
    // the winners to come (they come from the draw's seed).
    virtual Random& RollRng() = 0;
};

}  // namespace lottery
