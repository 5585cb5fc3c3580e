#include "settings/Settings.h"

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "platform/Text.h"

namespace lottery {

namespace {
const char* const kTitleSection = "System configuration";
const char* const kModeKey = "显示";
}  // namespace

std::string Settings::SettingsFile() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), "系统配置.ini"_gbk);
}

std::string Settings::PositionsFile() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), "pos.ini");
}

std::string Settings::ImportedListFile() const {
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), "抽奖名单.txt"_gbk);
}

std::string Settings::Title(std::string_view utf8Key) const {
    return IniRead(SettingsFile(), kTitleSection, Utf8ToGbk(utf8Key), "");
}

void Settings::WriteTitle(std::string_view utf8Key, std::string_view value) const {
    IniWrite(SettingsFile(), kTitleSection, Utf8ToGbk(utf8Key), value);
}

std::string Settings::Read(std::string_view utf8Key) const {
    const std::string key = Utf8ToGbk(utf8Key);
    return IniRead(PositionsFile(), key, key, "");
}

void Settings::Write(std::string_view utf8Key, std::string_view value) const {
    const std::string key = Utf8ToGbk(utf8Key);
    IniWrite(PositionsFile(), key, key, value);
}

DisplayMode Settings::Mode() const {
    return Read(kModeKey) == "假"_gbk ? DisplayMode::Number : DisplayMode::Name;
}

void Settings::WriteMode(DisplayMode mode) const {
    Write(kModeKey, mode == DisplayMode::Number ? "假"_gbk : "真"_gbk);
}

std::optional<int> Settings::PrizeIndex(std::string_view utf8Key) const {
    const std::string value = Read(utf8Key);
    if (value == "0") {
        return 0;
    }
    if (value == "1") {
        return 1;
    }
    return std::nullopt;
}

void Settings::WritePrizeIndex(std::string_view utf8Key, int index) const {
    Write(utf8Key, NumberToText(index));
}

}  // namespace lottery
