#pragma once
// The two settings files under the run directory, read and written afresh at every access:
// "date/系统配置.ini" (titles, participant count) and "date/pos.ini" (everything else, one
// section per key). Keys are given as UTF-8 literals and stored as GBK; values are GBK.
#include <string>
#include <string_view>

#include "platform/Services.h"

namespace lottery {

class Settings {
  public:
    explicit Settings(Services& services) : services_(services) {}

    std::string SettingsFile() const;
    std::string PositionsFile() const;

    // Section "System configuration" of the settings file; missing reads as "".
    std::string Title(std::string_view utf8Key) const;
    void WriteTitle(std::string_view utf8Key, std::string_view value) const;

    // The positions file, section and key alike; missing reads as "".
    std::string Read(std::string_view utf8Key) const;
    void Write(std::string_view utf8Key, std::string_view value) const;

  private:
    Services& services_;
};

}  // namespace lottery
