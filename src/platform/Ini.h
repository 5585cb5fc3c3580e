#pragma once
// INI settings files: "[section]" lines followed by "key=value" lines, GBK, CRLF. No widgets.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lottery {

// Reads go through a buffer of this many bytes, the terminating zero included.
inline constexpr std::size_t kIniReadBuffer = 10240;

// The value, or `fallback` when the file, section or key is missing; cut to what the read
// buffer holds, never inside a double-byte character.
std::string IniRead(std::string_view gbkFile, std::string_view section, std::string_view key,
                    std::string_view fallback = {});
// The same, nullopt when the file, section or key is missing.
std::optional<std::string> IniFind(std::string_view gbkFile, std::string_view section,
                                   std::string_view key);

// Sets the value, adding the section or key as needed, and keeps every other byte of the
// file. Creates the file but no folder. False when the file could not be replaced; `error`,
// when given, then receives the errno of the failed step.
bool IniWrite(std::string_view gbkFile, std::string_view section, std::string_view key,
              std::string_view value, int* error = nullptr);
// The same for several keys of one section, in one replacement of the file.
bool IniWriteKeys(std::string_view gbkFile, std::string_view section,
                  const std::vector<std::pair<std::string, std::string>>& keys,
                  int* error = nullptr);

// The section with exactly these keys, in this order, in one replacement of the file: keys it
// had and these lack are gone, and with no keys the section is gone. Every other section
// keeps its bytes. A file this leaves as it was is not written.
bool IniReplaceSection(std::string_view gbkFile, std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keys,
                       int* error = nullptr);

// The same on file contents, for callers that already hold the text.
std::optional<std::string> IniLookup(std::string_view content, std::string_view section,
                                     std::string_view key);
std::string IniUpdate(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value);
// The content without every "[section]" line of that name and the lines up to the next
// section.
std::string IniWithoutSection(std::string_view content, std::string_view section);

}  // namespace lottery
