// Settings files: whatever a file holds, writing one key reads back what was written, and
// every byte outside that key's line stays where it was; a section removed is gone whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "Check.h"
#include "platform/Ini.h"
#include "platform/Text.h"

namespace {

using lottery::IniLookup;
using lottery::IniUpdate;

std::string Trim(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.erase(0, 1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.pop_back();
    }
    return s;
}

std::string OneLine(std::string s) {
    for (char& c : s) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return s;
}

// Names an INI line can hold: no line break, no '=' in a key nor a key that reads as a
// section or a comment, no closing bracket that starts a character in a section name.
bool Writable(const std::string& section, const std::string& key) {
    if (section.find_first_of("\r\n") != std::string::npos ||
        key.find_first_of("\r\n=") != std::string::npos) {
        return false;
    }
    const std::string k = Trim(key);
    if (!k.empty() && (k.front() == ';' || k.front() == '[')) {
        return false;
    }
    return lottery::Find(Trim(section), "]") < 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(16);
    const std::string key = in.ConsumeRandomLengthString(16);
    const std::string value = in.ConsumeRandomLengthString(32);
    const std::string content = in.ConsumeRemainingBytesAsString();

    const bool existed = IniLookup(content, section, key).has_value();
    const std::string out = IniUpdate(content, section, key, value);
    if (Writable(section, key)) {
        CHECK(IniLookup(out, section, key) == Trim(OneLine(value)));
        // The same write again changes nothing: no second copy of a section or key.
        CHECK(IniUpdate(out, section, key, value) == out);
    }

    // What differs between the old and new file: on the old side, part of one line (the old
    // value); on the new side, a piece of the new entry with its line breaks.
    std::size_t head = 0;
    while (head < content.size() && head < out.size() && content[head] == out[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < content.size() - head && tail < out.size() - head &&
           content[content.size() - 1 - tail] == out[out.size() - 1 - tail]) {
        ++tail;
    }
    const std::string removed = content.substr(head, content.size() - head - tail);
    const std::string added = out.substr(head, out.size() - head - tail);
    CHECK(removed.find_first_of("\r\n") == std::string::npos);
    if (!removed.empty()) {
        CHECK(existed);  // only an existing value is ever replaced
    }
    bool fits = false;
    for (const char* br : {"\r\n", "\n", "\r"}) {
        const std::string entry = std::string(br) + "[" + OneLine(Trim(section)) + "]" + br +
                                  OneLine(Trim(key)) + "=" + OneLine(value) + br;
        // Where the new entry meets bytes that equal its own first ones, the common head
        // and tail take a rotation of it; look for every rotation.
        for (std::size_t r = 0; r <= added.size() && !fits; ++r) {
            fits = entry.find(added.substr(r) + added.substr(0, r)) != std::string::npos;
        }
    }
    CHECK(fits);

    // Removing the section leaves none of its keys to read, and nothing more to remove.
    const std::string without = lottery::IniWithoutSection(out, section);
    CHECK(!IniLookup(without, section, key).has_value());
    CHECK(lottery::IniWithoutSection(without, section) == without);
    CHECK(without.size() <= out.size());
    return 0;
}
