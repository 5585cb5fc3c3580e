#pragma once
// The whole program on the model with virtual time, in a temporary run directory.
// Tests read like the operator's actions:
//   h.Start(); h.Click(StartButton()); h.Advance(15000); EXPECT_EQ(h.Text(...), "继续抽奖");
#include <memory>
#include <string>
#include <utility>

#include "designs/Controls.h"
#include "mainwindow/Program.h"
#include "platform/Model.h"
#include "support/VirtualServices.h"

namespace lottery::testing {

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    // The folder of another TempDir, which keeps owning it.
    static TempDir SharedWith(const TempDir& owner) { return TempDir(owner.path_, false); }
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // ASCII, so GBK and UTF-8 alike
    // Writes a file below the folder (UTF-8 relative path), creating folders.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string Read(const std::string& relative) const;

  private:
    TempDir(std::string path, bool owned) : path_(std::move(path)), owned_(owned) {}
    std::string path_;
    bool owned_ = true;
};

class Harness {
  public:
    // withDateFolder: the installation's empty "date" folder exists.
    explicit Harness(bool withDateFolder = true);
    // A second run of the program over the run directory of an earlier one, which must
    // outlive it.
    explicit Harness(const TempDir& runDirectory);

    // As the program starts: the stage made, shown, then what asks at start.
    void Start() {
        program->Start();
        program->StageShown();
    }

    // Operator input; ignored while the control or a container is disabled or hidden.
    // An exit the program takes is recorded in services.exitCode.
    bool Click(const ControlRef& ref) { return Input(ref, Event::Click); }
    bool Input(const ControlRef& ref, Event event);
    void Advance(int ms) { services.Advance(ms); }
    void At(int afterMs, std::function<void()> action) {
        services.Post(afterMs, std::move(action));
    }

    // Captions as UTF-8, for readable comparisons.
    std::string Text(const ControlRef& ref) const;
    void SetText(const ControlRef& ref, const std::string& utf8);

    TempDir dir;
    Model model;
    VirtualServices services;
    std::unique_ptr<Program> program;
};

// The participant text "1name1\r\n2name2\r\n..." with n lines, GBK.
std::string Roster(int n);

}  // namespace lottery::testing
