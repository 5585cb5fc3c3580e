#pragma once
// Settings files as a Windows program writes them: GBK bytes, CRLF line ends.
#include <initializer_list>
#include <string>

#include "platform/Gbk.h"

namespace lottery::testing {

// The lines, given in UTF-8, each ended by CRLF.
inline std::string Ini(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return Utf8ToGbk(text);
}

// One entry of the positions file: a section named like its key.
inline std::string Entry(const std::string& key, const std::string& value) {
    return Ini({"[" + key + "]", key + "=" + value});
}

}  // namespace lottery::testing
