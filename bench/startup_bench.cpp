// Start-up and idle cost of the real program. Run on a display (see run-startup-bench.sh):
//   startup_bench <luckydraw> [runs]
// Start-up: from launch to the first painted window, with a remembered participant file of
// 100,000 lines and, for comparison, with none (the program leaves at that frame when
// LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME is set); the median time, the CPU time of all its
// threads and peak resident memory.
// Memory: the proportional set size 5 s after the draw screen showed with 100,000
// participants, by kind and by the mappings that hold the most.
// Opening the configuration window: from the click on "设  置" to its first painted frame,
// with lists the import accepts at their worst: one line of 1 MB and of 10 MB, and 64 MiB of
// ordinary lines.
// Idle: CPU time the program uses after start-up with nothing to do but its 10 ms top-bar
// timer and the background music, as a share of one core (all its threads).
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Gbk.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void WriteGbk(const fs::path& path, const std::string& utf8) {
    std::ofstream(path, std::ios::binary) << lottery::Utf8ToGbk(utf8);
}

// A run directory beside nothing else: the binary, its sounds and picture, and settings.
fs::path Install(const fs::path& binary, const fs::path& dir, int participants,
                 const std::string& gbkList = {}) {
    fs::create_directories(dir / "date");
    fs::copy_file(binary, dir / "luckydraw", fs::copy_options::overwrite_existing);
    const fs::path from = binary.parent_path();
    fs::copy(from / "Sound", dir / "Sound",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(from / "background.jpg", dir / "background.jpg",
                  fs::copy_options::overwrite_existing);
    std::string pos = "[背景图]\r\n背景图=background.jpg\r\n";
    if (!gbkList.empty()) {
        std::ofstream(dir / "名单.txt", std::ios::binary) << gbkList;
        pos += "[lujing]\r\nlujing=" + (dir / "名单.txt").string() + "\r\n";
    } else if (participants > 0) {
        static const char* const kNames[] = {"陈一木", "吴三禾", "张三丰", "李四", "王小二"};
        std::string list;
        for (int i = 1; i <= participants; ++i) {
            list += std::to_string(i) + kNames[i % 5] + std::to_string(i);
            if (i < participants) {
                list += "\r\n";
            }
        }
        WriteGbk(dir / "名单.txt", list);
        pos += "[lujing]\r\nlujing=" + (dir / "名单.txt").string() + "\r\n";
    }
    WriteGbk(dir / "date" / "pos.ini", pos);
    WriteGbk(dir / "date" / "系统配置.ini",
             "[System configuration]\r\nCompany name=翠鸮软件工作室\r\nWinning the title="
             "2025年获奖名单\r\nParticular year=2025年\r\n");
    return dir / "luckydraw";
}

// then: "exit" at the first frame, "open" the configuration window, "stay" on the draw
// screen, or "" to run as the operator does. The program's own report goes to stdoutTo.
pid_t Launch(const fs::path& program, const std::string& then, int stdoutTo = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!then.empty()) {
            setenv("LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME", "1", 1);
        }
        if (then == "open") {
            setenv("LUCKYDRAW_BENCH_OPEN_SETTINGS", "1", 1);
        } else if (then == "stay") {
            setenv("LUCKYDRAW_BENCH_STAY", "1", 1);
        }
        if (stdoutTo >= 0) {
            dup2(stdoutTo, STDOUT_FILENO);
        }
        if (freopen("/dev/null", "w", stderr) == nullptr) {
            // Then the program's messages show among the figures; it still runs.
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// CPU time of all the process's threads, to the nanosecond (the scheduler's own count; the
// clock-tick counts of /proc/<pid>/stat are too coarse for a load of a few percent).
double CpuSeconds(pid_t pid) {
    double ns = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream stat(task.path() / "schedstat");
        double runtime = 0;
        if (stat >> runtime) {
            ns += runtime;
        }
    }
    return ns / 1e9;
}

std::string FirstLine(const std::string& path, const std::string& starting) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(starting, 0) == 0) {
            return line;
        }
    }
    return {};
}

// The machine and how busy it is, for comparing figures taken on another day.
void PrintMachine(const char* when) {
    std::string model = FirstLine("/proc/cpuinfo", "model name");
    model = model.substr(std::min(model.size(), model.find(':') + 2));
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    std::printf("%s: %s, %u cores, screen %s; load average %s %s %s\n", when, model.c_str(),
                std::thread::hardware_concurrency(),
                std::getenv("LUCKYDRAW_BENCH_SCREEN") != nullptr
                    ? std::getenv("LUCKYDRAW_BENCH_SCREEN")
                    : "1920x1080",
                one.c_str(), five.c_str(), fifteen.c_str());
    std::fflush(stdout);
}

// Proportional set size of the process in MB, in all and by kind: "<what> <MB>" pairs from
// smaps_rollup, then the mappings that hold the most.
struct Memory {
    double pss = 0;
    std::string kinds;
    std::string largest;
};

Memory MemoryOf(pid_t pid) {
    Memory m;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream rollup(proc + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        char key[64] = {};
        double kb = 0;
        if (std::sscanf(line.c_str(), "%63[^:]: %lf kB", key, &kb) != 2) {
            continue;
        }
        const std::string k = key;
        if (k == "Pss") {
            m.pss = kb / 1024;
        } else if (k == "Pss_Anon" || k == "Pss_File" || k == "Pss_Shmem") {
            char part[64];
            std::snprintf(part, sizeof part, "%s%s %.1f", m.kinds.empty() ? "" : ", ",
                          k.substr(4).c_str(), kb / 1024);
            m.kinds += part;
        }
    }
    // By mapping: the file's name, or [heap], [anon] for the rest.
    std::vector<std::pair<double, std::string>> maps;
    std::ifstream smaps(proc + "/smaps");
    std::string name;
    for (std::string line; std::getline(smaps, line);) {
        double kb = 0;
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' ')) {
            const std::size_t slash = line.find_first_of("/[");
            name = slash == std::string::npos ? "[anon]" : line.substr(slash);
            name = name.substr(
                name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
        } else if (std::sscanf(line.c_str(), "Pss: %lf kB", &kb) == 1) {
            auto it = std::find_if(maps.begin(), maps.end(),
                                   [&](const auto& e) { return e.second == name; });
            if (it == maps.end()) {
                maps.emplace_back(kb / 1024, name);
            } else {
                it->first += kb / 1024;
            }
        }
    }
    std::sort(maps.rbegin(), maps.rend());
    for (std::size_t i = 0; i < maps.size() && i < 10; ++i) {
        char part[160];
        std::snprintf(part, sizeof part, "%s%s %.1f", i > 0 ? ", " : "", maps[i].second.c_str(),
                      maps[i].first);
        m.largest += part;
    }
    return m;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Seconds from the click on "设  置" to the configuration window's first frame, as the
// program measures them; a negative value when the run failed.
double OpenSettingsSeconds(const fs::path& program) {
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    const pid_t pid = Launch(program, "open", out[1]);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        return -1;
    }
    return std::atof(text.c_str());
}

std::string Participants(std::size_t bytes) {
    static const char* const kNames[] = {"陈一木", "吴三禾", "张三丰", "李四", "王小二"};
    std::string list;
    for (int i = 1;; ++i) {
        const std::string line =
            lottery::Utf8ToGbk(std::to_string(i) + kNames[i % 5] + std::to_string(i));
        if (list.size() + line.size() + 2 > bytes) {
            return list;
        }
        list += (i > 1 ? "\r\n" : "") + line;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <luckydraw> [runs]\n", argv[0]);
        return 2;
    }
    const fs::path binary = fs::canonical(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const fs::path dir =
        fs::temp_directory_path() / ("luckydraw-bench-" + std::to_string(getpid()));
    PrintMachine("machine");

    for (int participants : {100000, 0}) {
        const fs::path program = Install(binary, dir / std::to_string(participants), participants);
        std::vector<double> seconds, megabytes, cpu;
        for (int i = 0; i < runs; ++i) {
            const auto start = Clock::now();
            const pid_t pid = Launch(program, "exit");
            int status = 0;
            rusage usage{};
            wait4(pid, &status, 0, &usage);
            const std::chrono::duration<double> took = Clock::now() - start;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "run %d failed (status %d)\n", i, status);
                return 1;
            }
            seconds.push_back(took.count());
            megabytes.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);
            cpu.push_back(static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) /
                              1e6);
        }
        std::printf(
            "start-up to first frame, %d participants: median %.3f s (min %.3f, max %.3f), "
            "CPU of all threads median %.3f s (min %.3f, max %.3f), peak RSS median %.1f MB "
            "over %d runs\n",
            participants, Median(seconds), *std::min_element(seconds.begin(), seconds.end()),
            *std::max_element(seconds.begin(), seconds.end()), Median(cpu),
            *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()),
            Median(megabytes), runs);
        std::fflush(stdout);
    }

    {
        // Memory 5 s after the draw screen appeared, the count of 100,000 confirmed.
        const fs::path program = dir / "100000" / "luckydraw";
        std::vector<double> pss;
        Memory last;
        for (int i = 0; i < std::min(runs, 5); ++i) {
            int out[2];
            if (pipe(out) != 0) {
                return 1;
            }
            const pid_t pid = Launch(program, "stay", out[1]);
            close(out[1]);
            char buffer[64];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            close(out[0]);
            if (n <= 0) {
                std::fprintf(stderr, "memory run %d: the draw screen never showed\n", i);
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::seconds(5));
            last = MemoryOf(pid);
            pss.push_back(last.pss);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        std::printf(
            "memory 5 s after the draw screen showed, 100000 participants: PSS median %.1f MB "
            "(min %.1f, max %.1f) over %zu runs; last run by kind: %s; by mapping: %s\n",
            Median(pss), *std::min_element(pss.begin(), pss.end()),
            *std::max_element(pss.begin(), pss.end()), pss.size(), last.kinds.c_str(),
            last.largest.c_str());
        std::fflush(stdout);
    }

    struct List {
        const char* what;
        std::string gbk;
    };
    const List lists[] = {
        {"one line of 1 MB", "1" + std::string((1u << 20) - 2, 'a') + "1"},
        {"one line of 10 MB", "1" + std::string(10u * (1u << 20) - 2, 'a') + "1"},
        {"64 MiB of ordinary lines", Participants(64u << 20)},
    };
    int n = 0;
    for (const List& list : lists) {
        const fs::path program = Install(binary, dir / ("open" + std::to_string(n++)), 0, list.gbk);
        std::vector<double> seconds;
        for (int i = 0; i < runs; ++i) {
            const double s = OpenSettingsSeconds(program);
            if (s < 0) {
                std::fprintf(stderr, "opening with %s: run %d failed\n", list.what, i);
                return 1;
            }
            seconds.push_back(s);
        }
        std::printf(
            "configuration window opened, list of %s: median %.3f s (min %.3f, max %.3f) over "
            "%d runs\n",
            list.what, Median(seconds), *std::min_element(seconds.begin(), seconds.end()),
            *std::max_element(seconds.begin(), seconds.end()), runs);
        std::fflush(stdout);
    }

    const fs::path idle = dir / "0" / "luckydraw";
    const pid_t pid = Launch(idle, "");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::vector<double> shares;
    for (int window = 0; window < 3; ++window) {
        const double before = CpuSeconds(pid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const std::chrono::duration<double> wall = Clock::now() - start;
        shares.push_back(100.0 * (CpuSeconds(pid) - before) / wall.count());
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf(
        "idle with the top-bar timer and the music looping: median %.2f %% of one core "
        "(%.2f, %.2f, %.2f over three 10 s spans)\n",
        Median(shares), shares[0], shares[1], shares[2]);
    fs::remove_all(dir);
    PrintMachine("at the end");
    return 0;
}
