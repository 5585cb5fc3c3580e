#pragma once
// The run-time services on Qt and SDL: the event loop's pauses, modal boxes, file dialogs,
// the popup menu, sound, screen, screenshots, the browser and exit.
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <string>

#include "platform/Model.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "qt/PointerTracker.h"
#include "qt/SoundPlayer.h"
#include "qt/StageBox.h"
#include "qt/View.h"

namespace lottery::qt {

class RealServices : public Services {
  public:
    // runDirectory: GBK, where the settings live (see RunFolder.h).
    RealServices(Model& model, View& view, SoundPlayer& sound, std::string runDirectory);

    std::string RunDirectory() override;
    void Delay(int ms) override;
    void Sleep(int ms) override;
    void MessageBox(const std::string& text, int icon, const std::string& title) override;
    int Ask(const std::string& text, const std::vector<std::string>& buttons, int defaultButton,
            const std::string& title) override;
    std::optional<std::string> AskText(const std::string& text, const std::string& initial,
                                       int maxChars, const std::string& title) override;
    std::string LocalTime() override;
    bool OpenFileDialog(const ControlRef& dialog) override;
    void PopupMenu(const ControlRef& menu, Point at) override;
    void PlaySound(const std::string& path, bool loop) override { sound_.Play(path, loop); }
    void StopAllSounds() override { sound_.StopAll(); }
    std::vector<ScreenInfo> Screens() override;
    void UseScreen(const std::string& name) override;
    Size ScreenSize() override;
    Point MousePosition() override;
    std::string Screenshot(const std::string& window) override;
    bool OpenUrl(const std::string& url) override;
    [[noreturn]] void Exit(int code) override;
    std::string SystemRandom(std::size_t bytes) override;
    Random& RollRng() override { return rollRandom_; }

  private:
    // The window a modal box belongs to: the active one, else the main window when shown.
    QWidget* ModalParent() const;
    void ShowMessage(const QString& text, const QString& title, QMessageBox::Icon icon);
    // The visible items of a menu of the model, its submenus as submenus.
    void AddMenuItems(QMenu& menu, const std::string& window, const std::string& parent);
    // A box in the look of the window it stands over, grown for its screen; Enter chooses
    // `defaultButton`.
    void Style(CentredBox<QMessageBox>& box, QWidget* parent, QPushButton* defaultButton) const;
    // True when a box over `parent` stands over the draw screen: the main window, another box
    // there, or nothing yet (before the main window shows, a box stands where the draw will).
    bool OverStage(const QWidget* parent) const;
    // The screen a box over `parent` stands on.
    QScreen* BoxScreen(const QWidget* parent) const;
    // The factor a box or dialog over `parent` grows by on its screen.
    qreal BoxScale(const QWidget* parent) const;

    Model& model_;
    View& view_;
    SoundPlayer& sound_;
    UniformRandom rollRandom_;
    PointerTracker pointer_;
    std::string runDirectory_;
    // The program's pauses divided by this (LUCKYDRAW_E2E_PACE, 1 to 20): the end-to-end tests
    // run whole draws in a quarter of the time, in the same order of events.
    int pace_ = 1;
};

}  // namespace lottery::qt
