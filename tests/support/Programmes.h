#pragma once
// Prize programmes written the short way in tests.
#include <string>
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

// The settings file's section of a programme.
inline std::string Section(const PrizeProgramme& programme) {
    std::string text =
        Utf8ToGbk("[Prize programme]\r\nCount=") + std::to_string(programme.size()) + "\r\n";
    for (std::size_t i = 0; i < programme.size(); ++i) {
        text += "Prize" + std::to_string(i + 1) + "=" + programme[i].name + "|" +
                std::to_string(programme[i].count) + "|" + std::to_string(programme[i].perPress) +
                "\r\n";
    }
    return text;
}

}  // namespace lottery::testing
