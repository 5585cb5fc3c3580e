#pragma once
// One program per run folder: two would draw into the same journal and board. The lock is a
// file in the settings folder; a lock left by a program that was killed on this computer is
// taken over, one from another computer (a folder on a shared drive) is asked about.
#include <QString>

namespace lottery::qt {

// A message, or a question answered with true for its first button, before the program's
// windows exist; shown above any other window.
bool StartupBox(const QString& text, const QString& yes = QString());

// Takes the lock of the run folder; false when another copy holds it and the operator was
// told (the program must end). Where no lock can be made (no date folder, read-only), the
// program runs without one.
bool TakeRunLock(const QString& runDirectory);

// Gives the lock back; called before the program ends at once.
void ReleaseRunLock();

}  // namespace lottery::qt
