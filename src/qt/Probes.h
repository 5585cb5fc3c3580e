#pragma once
// What the benchmarks and the end-to-end tests ask of the running program, each only when
// its environment variable is set:
//   LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME  leave once the first window has painted; with
//     LUCKYDRAW_BENCH_OPEN_SETTINGS open the configuration window first and print the
//     seconds that took, with LUCKYDRAW_BENCH_STAY print "shown" and run on;
//   LUCKYDRAW_BENCH_FRAMES=file  the time of every frame of the main window, and twenty full
//     repaints a second after the first;
//   LUCKYDRAW_E2E_LAYOUT=file  where the stage's big elements landed, once it has painted.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace lottery::qt {

class View;

class Probes {
  public:
    // `openSettings` opens the configuration window as "设  置" does.
    Probes(const View& view, std::function<void()> openSettings);
    ~Probes();
    Probes(const Probes&) = delete;
    Probes& operator=(const Probes&) = delete;

  private:
    std::vector<std::unique_ptr<QObject>> installed_;
};

}  // namespace lottery::qt
