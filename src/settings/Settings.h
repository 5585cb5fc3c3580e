#pragma once
// The two settings files under the run directory, read and written afresh at every access:
// "date/系统配置.ini" (titles, participant count) and "date/pos.ini" (everything else, one
// section per key). Keys are given as UTF-8 literals and stored as GBK; values are GBK.
// The "date" folder belongs to the installation and is never made here: without it every
// read gives the fallback and every write is lost. The first write of a run that fails
// tells the operator once why (the draw goes on); later failures stay silent. The program
// holds one Settings for the whole run, so that "once" holds across all its parts.
//
// Settings file, section "System configuration":
//   "Company name", "Winning the title", "Particular year": the main window's titles
//   "People": the participant count, at each import and 确认 (written, never read)
//   "Top bar opened": "1" once the operator has opened the top bar; until then the draw
//   screen says where it is
// Settings file, section "Prize programme" (see PrizeProgramme.h): "Count", then "Prize1" …
//   "PrizeN", each "name|count|per press"; without it the prize boxes' keys give the plan.
//   The 奖项设置 window writes and removes it.
// Positions file, each key in a section of its own name:
//   "startmusie", "musie", "endmusie", "bjmusie": sound paths; empty leaves a box empty
//   "lujing": the participant file imported last; empty gives an empty list
//   "显示": "假" number mode, anything else (missing too) name mode
//   "一等奖", "二等奖", "三等奖": item index "0" or "1" of a prize box; else not stored
//   "背景图", "背景音": background picture and music; and the places of dragged controls
// Positions file, section "Stage" (keys of our own, all in that one section):
//   "Width", "Height": the size of the stage the places are measured on; without them the
//   places were made for whatever screen shows them
//   "Screen": the name of the screen the draw fills
#include <optional>
#include <string>
#include <string_view>

#include "engine/DrawSession.h"
#include "engine/PrizeProgramme.h"
#include "platform/Services.h"

namespace lottery {

// The operator's message for a settings write that failed with errno `error`.
std::string SettingsWriteFailureText(int error);

class Settings {
  public:
    explicit Settings(Services& services) : services_(services) {}
    // Parts share the program's one Settings by reference: a copy would tell again.
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    std::string Folder() const;
    std::string SettingsFile() const;
    std::string PositionsFile() const;
    // "date/抽奖名单.txt": where a list is kept that the import had to convert, so that the
    // operator's own file is never written over in another encoding or format.
    std::string ImportedListFile() const;

    // Section "System configuration" of the settings file; nothing where the key is missing.
    std::optional<std::string> StoredTitle(std::string_view utf8Key) const;
    void WriteTitle(std::string_view utf8Key, std::string_view value);
    // What a title shows where none is stored: the year line and the winners title follow
    // the calendar ("2026年", "2026年获奖名单"), the company name is empty.
    std::string DefaultTitle(std::string_view utf8Key) const;
    // The stored title, else its default. A title stored empty stays empty.
    std::string ShownTitle(std::string_view utf8Key) const;

    // The prize programme of the settings file, or why it cannot be used; nothing at all
    // when none is stored (the plan's keys hold then).
    ProgrammeRead StoredProgramme() const;
    // Replaces the whole section: keys of a longer programme written before are gone.
    void WriteProgramme(const PrizeProgramme& programme);
    // Removes the section: the prize boxes' keys give the plan again.
    void ClearProgramme();

    // Whether the operator has found the top bar at some start. The mark is written without
    // a word when it cannot be: the hint then only comes back at the next start.
    bool TopBarOpened() const;
    void WriteTopBarOpened();

    // The positions file, section and key alike; missing reads as "".
    std::string Read(std::string_view utf8Key) const;
    void Write(std::string_view utf8Key, std::string_view value);

    DisplayMode Mode() const;
    void WriteMode(DisplayMode mode);

    // The item index stored under a prize key. Only "0" and "1" name an item; any other
    // text, written by hand, counts as not stored, so that the plan stays a known one.
    std::optional<int> PrizeIndex(std::string_view utf8Key) const;
    void WritePrizeIndex(std::string_view utf8Key, int index);

    // Both stage keys as whole numbers of a plausible size, else none.
    std::optional<Size> StageSize() const;
    void WriteStageSize(Size size);
    std::string Screen() const;
    void WriteScreen(std::string_view gbkName);

  private:
    void Report(bool written, int error);

    Services& services_;
    // Set once the operator has been told that settings cannot be saved: a run says so
    // once, not at every later drag or choice.
    bool writeFailureShown_ = false;
};

}  // namespace lottery
