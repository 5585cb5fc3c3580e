#include "settings/Settings.h"

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "platform/Text.h"

namespace lottery {

namespace {
const char* const kTitleSection = "System configuration";
const char* const kModeKey = "显示";
const char* const kStageSection = "Stage";
// Smaller or larger than any screen: typed by hand, or damaged.
const int kLeastStage = 200;
const int kMostStage = 16384;

std::optional<int> StageLength(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto value = RealToInteger(TextToNumber(text));
    if (value < kLeastStage || value > kMostStage) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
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

namespace lottery {

std::optional<Size> Settings::StageSize() const {
    const auto width = StageLength(IniRead(PositionsFile(), kStageSection, "Width", ""));
    const auto height = StageLength(IniRead(PositionsFile(), kStageSection, "Height", ""));
    if (!width || !height) {
        return std::nullopt;
    }
    return Size{*width, *height};
}

void Settings::WriteStageSize(Size size) const {
    IniWrite(PositionsFile(), kStageSection, "Width", NumberToText(size.width));
    IniWrite(PositionsFile(), kStageSection, "Height", NumberToText(size.height));
}

std::string Settings::Screen() const {
    return IniRead(PositionsFile(), kStageSection, "Screen", "");
}

void Settings::WriteScreen(std::string_view gbkName) const {
    IniWrite(PositionsFile(), kStageSection, "Screen", gbkName);
}

}  // namespace lottery
