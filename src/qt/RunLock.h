#pragma once
// One program per run folder: two would draw into the same journal and board. On this
// computer the kernel keeps the lock: one on the run folder itself and one in the user's
// runtime folder, both dropped when the program ends however it ends, so they never go
// stale. For other computers on a shared drive there is the lock file date/.luckydraw.lock;
// one naming another computer is asked about. A lock file of this computer that no live
// process holds is stale, whatever process number it names.
#include <QString>
#include <functional>
#include <memory>

class QLockFile;

namespace lottery::qt {

// A message, or a question answered with true for its first button, before the program's
// windows exist; shown above any other window.
bool StartupBox(const QString& text, const QString& yes = QString());

// Tells the operator something (yes empty) or asks (true for yes) before the windows exist:
// the program shows a StartupBox, the tests answer themselves.
using StartupAsk = std::function<bool(const QString& text, const QString& yes)>;

class RunLock {
  public:
    RunLock();
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes the lock of the run folder; false when the program must end, the operator told
    // why. Where no lock file can be made (no date folder, read-only), the kernel's locks
    // alone keep a second copy out; where neither can be had, the program does not start.
    bool Take(const QString& runDirectory, const StartupAsk& ask);
    // Gives every lock back.
    void Release();
    // The lock file is ours (false where the program runs on the kernel's locks alone).
    bool HoldsLockFile() const;

  private:
    int folderLock_ = -1;
    int runtimeLock_ = -1;
    std::unique_ptr<QLockFile> file_;
};

// The program's one lock, asked about with StartupBox.
bool TakeRunLock(const QString& runDirectory);

// Gives the lock back; called before the program ends at once.
void ReleaseRunLock();

}  // namespace lottery::qt
