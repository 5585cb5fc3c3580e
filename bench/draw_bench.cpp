// Draw engine speed at 1,000, 10,000 and 100,000 participants ("12345张三丰12345"), and the
// participant list's import and check at 100,000, and a restart's reading of a journal as
// large as it reads.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "designs/Controls.h"
#include "engine/DrawEngine.h"
#include "engine/Recovery.h"
#include "journal/Journal.h"
#include "lists/ListImport.h"
#include "lists/RosterLines.h"
#include "mainwindow/Program.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/VirtualServices.h"

namespace {

using namespace lottery;

std::string Participants(int n) {
    const std::string name = "张三丰"_gbk;
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * 18);
    for (int i = 1; i <= n; ++i) {
        std::string k = NumberToText(i);
        text += k + name + k;
        if (i < n) {
            text += "\r\n";
        }
    }
    return text;
}

struct Fixture {
    explicit Fixture(int n) : services(model, "/tmp"), program(model, services) {
        text = Participants(n);
        program.Engine().TakeRoster(SplitLines(text));
        program.Session().rollLowerBound = 1;
        program.Engine().BuildPool(n);
    }
    Model model;
    testing::VirtualServices services;
    Program program;
    std::string text;
};

void SplitAndBuildPool(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Fixture f(n);
    for (auto _ : st) {
        auto lines = SplitLines(f.text);
        f.program.Engine().BuildPool(static_cast<int>(lines.size()));
        benchmark::DoNotOptimize(lines.data());
    }
}

void FindNameOfLastTicket(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Fixture f(n);
    const std::string last = NumberToText(n);
    for (auto _ : st) {
        benchmark::DoNotOptimize(f.program.Engine().FindName(last));
    }
}

void RollTickNameMode(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Fixture f(n);
    f.program.Session().mode = DisplayMode::Name;
    int slot = 0;
    for (auto _ : st) {
        f.program.Engine().RollTick(slot % 5 + 1);
        ++slot;
    }
}

void DrawWinnerNameMode(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Fixture f(n);
    f.program.Session().mode = DisplayMode::Name;
    for (auto _ : st) {
        if (f.program.Session().pool.size() < 2) {
            st.PauseTiming();
            f.program.Engine().BuildPool(n);
            st.ResumeTiming();
        }
        f.program.Engine().DrawWinner(DrumLabel(1));
    }
}

// Distinct names without digits, so the check has nothing to report but must look at
// every line: the cost of the check a clean list pays at import and at the first press.
std::string DistinctParticipants(int n, bool numbered) {
    static const char* const kStems[] = {"甲", "乙", "丙", "丁", "戊",
                                         "己", "庚", "辛", "壬", "癸"};
    std::string text;
    for (int i = 1; i <= n; ++i) {
        std::string name = "张";
        for (int v = i; v > 0; v /= 10) {
            name += kStems[v % 10];
        }
        const std::string k = numbered ? NumberToText(i) : std::string();
        text += k + Utf8ToGbk(name) + k + "\r\n";
    }
    return text;
}

void CheckList(benchmark::State& st) {
    const std::string text = DistinctParticipants(static_cast<int>(st.range(0)), st.range(1) != 0);
    for (auto _ : st) {
        const auto lines = SplitLines(text);
        benchmark::DoNotOptimize(CheckRoster(lines));
    }
}

void ImportUtf8List(benchmark::State& st) {
    const std::string text = GbkToUtf8(DistinctParticipants(static_cast<int>(st.range(0)), true));
    for (auto _ : st) {
        benchmark::DoNotOptimize(ImportList(text, "list.txt"));
    }
}

// Whole draws of 36 winners until the file is as large as a restart reads; the last one
// unfinished, so that it is checked and offered.
void RestartReadsAFullJournal(benchmark::State& st) {
    std::string bytes;
    for (long long draw = 1; bytes.size() < Journal::kMaxBytes; ++draw) {
        JournalRecord r;
        r.time = "2026-12-31 20:00:00";
        r.draw = draw;
        r.kind = RecordKind::Build;
        r.count = 40;
        r.sha256 = std::string(64, '0');
        bytes += FormatRecord(r);
        r.kind = RecordKind::Pick;
        int ticket = 0;
        for (int stage = 1; stage <= 7; ++stage) {
            r.stage = stage;
            for (const ControlRef& slot : StageSlots(stage)) {
                r.slot = slot.control;
                r.ticket = ++ticket;
                r.shown = "张三丰"_gbk;
                bytes += FormatRecord(r);
            }
        }
        r.kind = RecordKind::End;
        bytes += FormatRecord(r);
    }
    bytes.resize(bytes.rfind("\r\n", bytes.size() - 3) + 2);  // the last draw goes on
    for (auto _ : st) {
        benchmark::DoNotOptimize(FindUnfinished(ParseJournal(bytes)));
    }
    st.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

// The program's own work in a first press of the operator's list (the check, the count on
// the stage, the pool, the journal's start with the kept list and the proof), and the whole
// ten seconds' rolling and picks, which cost no wall time here.
void FirstPress(benchmark::State& st) {
    const std::string text = DistinctParticipants(static_cast<int>(st.range(0)), true);
    char folder[] = "/tmp/luckydraw-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        st.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path run(folder);
    for (auto _ : st) {
        st.PauseTiming();
        std::filesystem::remove_all(run / "date");
        std::filesystem::create_directory(run / "date");
        Model model;
        testing::VirtualServices services(model, folder);
        Program program(model, services);
        program.Start();
        model.SetCaption(ParticipantBox(), text);
        st.ResumeTiming();
        model.Input(StartButton(), Event::Click);
        benchmark::DoNotOptimize(program.Session().pool.size());
    }
    std::filesystem::remove_all(run);
}

}  // namespace

BENCHMARK(CheckList)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(ImportUtf8List)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitAndBuildPool)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindNameOfLastTicket)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RollTickNameMode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawWinnerNameMode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstPress)->Arg(1000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RestartReadsAFullJournal)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
