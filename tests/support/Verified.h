#pragma once
// Whether a run's journal and the list its draws were built from agree, for the program and
// for the stand-alone script alike.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/DrawCheck.h"
#include "journal/Journal.h"
#include "support/Harness.h"

namespace lottery::testing {

// Every draw of the run directory's journal, or only `draw`.
inline void ExpectVerified(Harness& h, std::optional<long long> draw = std::nullopt) {
    const char* const journal = "date/抽奖记录.txt";
    const char* const list = "date/本次抽奖名单.txt";
    const DrawCheckResult result =
        CheckDraws(ParseJournal(h.dir.Read(journal)), h.dir.Read(list), draw);
    EXPECT_TRUE(result.agrees) << result.report;
    if (std::system("python3 -c '' 2>/dev/null") != 0) {
        return;
    }
    const std::string out = h.dir.path() + "/check.txt";
    const int status =
        std::system(("python3 '" LUCKYDRAW_SOURCE_DIR "/scripts/verify-draw.py' '" + h.dir.path() +
                     "/" + journal + "' '" + h.dir.path() + "/" + list + "'" +
                     (draw ? " --draw " + std::to_string(*draw) : "") + " > '" + out + "'")
                        .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(h.dir.Read("check.txt"), result.report);
}

}  // namespace lottery::testing
