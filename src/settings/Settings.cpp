/*
 * Builds the paths of the settings and positions files in the run directory's "date" folder and
 * reads or writes single keys in them through the INI helpers, opening the file again at each
 * access. Titles and the prize programme go to the settings file. The other keys go to the
 * positions file, each in a section of its own name, apart from the stage keys. WriteTitle, Write
 * and the programme methods pass their errno to Report, which shows a single message per Settings
 * object.
 */
#include "settings/Settings.h"

#include <cerrno>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Ini.h"
#include "platform/Text.h"

namespace lottery {

namespace {
const char* const kTitleSection = "System configuration";
const char* const kModeKey = "显示";
const char* const kTopBarKey = "Top bar opened";
const char* const kStageSection = "Stage";
// Smaller or larger than any screen: typed by hand, or damaged.
const int kLeastStage = 200;
const int kMostStage = 16384;

std::optional<int> StageLength(const std::string& text) {
    // Only a non-empty run of digits is accepted, so a sign, space or decimal point rejects the
    // value. For example, "1920" gives 1920, while "150" or "20000" fall outside 200..16384 and
    // give none.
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

std::string Settings::Folder() const {
    return JoinPath(services_.RunDirectory(), "date");
}

std::string Settings::SettingsFile() const {
    return JoinPath(Folder(), "系统配置.ini"_gbk);
}

std::string Settings::PositionsFile() const {
    return JoinPath(Folder(), "pos.ini");
}

std::string Settings::ImportedListFile() const {
    // This is the same folder that Folder() names, built directly from the run directory.
    return JoinPath(JoinPath(services_.RunDirectory(), "date"), "抽奖名单.txt"_gbk);
}

std::optional<std::string> Settings::StoredTitle(std::string_view utf8Key) const {
    return IniFind(SettingsFile(), kTitleSection, Utf8ToGbk(utf8Key));
}

std::string Settings::DefaultTitle(std::string_view utf8Key) const {
    // "2026-12-31 21:05:09": the year is what comes before the first dash.
    const std::string now = services_.LocalTime();
    // With no dash, find gives npos and substr takes the whole text, which then passes only if it
    // is all digits.
    const std::string year = now.substr(0, now.find('-'));
    if (year.empty() || year.find_first_not_of("0123456789") != std::string::npos) {
        return {};
    }
    if (utf8Key == "Particular year") {
        return year + "年"_gbk;
    }
    if (utf8Key == "Winning the title") {
        return year + "年获奖名单"_gbk;
    }
    // Any other key, such as the company name, has an empty default.
    return {};
}

std::string Settings::ShownTitle(std::string_view utf8Key) const {
    if (auto stored = StoredTitle(utf8Key)) {
        return *stored;
    }
    return DefaultTitle(utf8Key);
}

ProgrammeRead Settings::StoredProgramme() const {
    const FileContent file = ReadWholeFile(SettingsFile());
    // The file is read once, and every programme key is looked up in those bytes instead of
    // opening the file again for each key.
    return ReadProgramme(
        [&file](std::string_view key) { return IniLookup(file.bytes, kProgrammeSection, key); });
}

void Settings::WriteProgramme(const PrizeProgramme& programme) {
    int error = 0;
    const bool written =
        IniReplaceSection(SettingsFile(), kProgrammeSection, ProgrammeKeys(programme), &error);
    Report(written, error);
}

void Settings::ClearProgramme() {
    int error = 0;
    const bool written = IniReplaceSection(SettingsFile(), kProgrammeSection, {}, &error);
    Report(written, error);
}

bool Settings::TopBarOpened() const {
    // Only the exact text "1" counts; a missing key reads as the empty fallback.
    return IniRead(SettingsFile(), kTitleSection, kTopBarKey, "") == "1";
}

void Settings::WriteTopBarOpened() {
    // No error is collected here, so a failure never reaches Report.
    IniWrite(SettingsFile(), kTitleSection, kTopBarKey, "1");
}

void Settings::WriteTitle(std::string_view utf8Key, std::string_view value) {
    int error = 0;
    const bool written = IniWrite(SettingsFile(), kTitleSection, Utf8ToGbk(utf8Key), value, &error);
    Report(written, error);
}

std::string Settings::Read(std::string_view utf8Key) const {
    const std::string key = Utf8ToGbk(utf8Key);
    return IniRead(PositionsFile(), key, key, "");
}

void Settings::Write(std::string_view utf8Key, std::string_view value) {
    const std::string key = Utf8ToGbk(utf8Key);
    int error = 0;
    const bool written = IniWrite(PositionsFile(), key, key, value, &error);
    Report(written, error);
}

void Settings::Report(bool written, int error) {
    // A later success does not clear the flag, so a run shows at most one message even when writes
    // fail, succeed and fail again.
    if (written || writeFailureShown_) {
        return;
    }
    writeFailureShown_ = true;
    services_.MessageBox(SettingsWriteFailureText(error), kIconError);
}

std::string SettingsWriteFailureText(int error) {
    std::string why;
    // Related errno values share one explanation, and an unknown value is shown with its number.
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            why = "“date”文件夹或其中的设置文件是只读的，没有写入权限。"_gbk;
            break;
        case ENOSPC:
        case EDQUOT:
            why = "磁盘已满，没有空间写入设置文件。"_gbk;
            break;
        case ENOENT:
        case ENOTDIR:
            why = "程序所在文件夹中缺少“date”文件夹。"_gbk;
            break;
        case EISDIR:
            why = "设置文件的位置被一个同名文件夹占用。"_gbk;
            break;
        case EIO:
            why = "磁盘读写出错。"_gbk;
            break;
        default:
            why = "写入时出错（错误代码 "_gbk + NumberToText(error) + "）。"_gbk;
            break;
    }
    return "设置无法保存："_gbk + why +
           "\r\n本次运行中更改的设置在下次启动时将不会保留，抽奖可以照常进行。"_gbk;
}

DisplayMode Settings::Mode() const {
    // Only the exact stored word selects number mode. WriteMode writes one of two words, so the
    // mode reads back as it was written.
    return Read(kModeKey) == "假"_gbk ? DisplayMode::Number : DisplayMode::Name;
}

void Settings::WriteMode(DisplayMode mode) {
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

void Settings::WritePrizeIndex(std::string_view utf8Key, int index) {
    // Any index is written, but PrizeIndex reads back only "0" and "1", so an index of 2 counts as
    // not stored.
    Write(utf8Key, NumberToText(index));
}

}  // namespace lottery

namespace lottery {

std::optional<Size> Settings::StageSize() const {
    const auto width = StageLength(IniRead(PositionsFile(), kStageSection, "Width", ""));
    const auto height = StageLength(IniRead(PositionsFile(), kStageSection, "Height", ""));
    // Both sides must be valid; one bad value drops the whole size.
    if (!width || !height) {
        return std::nullopt;
    }
    return Size{*width, *height};
}

void Settings::WriteStageSize(Size size) {
    // These writes do not go through Report, so a failure here gives no message.
    IniWrite(PositionsFile(), kStageSection, "Width", NumberToText(size.width));
    IniWrite(PositionsFile(), kStageSection, "Height", NumberToText(size.height));
}

std::string Settings::Screen() const {
    return IniRead(PositionsFile(), kStageSection, "Screen", "");
}

void Settings::WriteScreen(std::string_view gbkName) {
    IniWrite(PositionsFile(), kStageSection, "Screen", gbkName);
}

}  // namespace lottery
