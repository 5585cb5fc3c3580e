#pragma once
// Prize programmes written the short way in tests.
#include <tuple>
#include <vector>

#include "engine/PrizeProgramme.h"
#include "platform/Gbk.h"

namespace lottery::testing {

// {{"幸运奖", 20, 5}, …}: each prize's name in UTF-8, its count and its per-press count.
inline PrizeProgramme Programme(std::vector<std::tuple<const char*, int, int>> prizes) {
    PrizeProgramme programme;
    for (const auto& [name, count, perPress] : prizes) {
        programme.push_back({Utf8ToGbk(name), count, perPress});
    }
    return programme;
}

}  // namespace lottery::testing
