#pragma once
// Where the program keeps its files. Beside the program when it runs from a folder it may
// write (the build folder, an unpacked folder); installed under /usr or /opt, in a folder of
// each user's own, filled from the installed defaults. The choice itself needs no widgets
// and no file system, so the tests can walk every case.
#include <string>

namespace lottery::qt {

// The per-user folder's name under the data home.
inline constexpr const char* kUserFolderName = "luckydraw";

// What the choice depends on. Paths are UTF-8, without a trailing separator.
struct RunFolderFacts {
    std::string programFolder;
    bool programFolderWritable = false;
    // The program folder holds date/ of its own, as the build folder and an unpacked copy do.
    bool programFolderHasDate = false;
    // The installed defaults (date/, Sound/, picture), empty when there are none.
    std::string installedDefaults;
    std::string xdgDataHome;
    std::string home;
};

struct RunFolderChoice {
    std::string runFolder;
    // A folder of the user's own rather than the program folder: made and filled at start.
    bool perUser = false;
    // Where its missing files come from; empty when there is nothing to copy.
    std::string defaultsFolder;
    bool operator==(const RunFolderChoice&) const = default;
};

RunFolderChoice ChooseRunFolder(const RunFolderFacts& facts);

// Looks at the program folder, the defaults `defaultsFromProgram` (relative to the program
// folder) and the environment.
RunFolderFacts GatherRunFolderFacts(const std::string& programFolder,
                                    const std::string& defaultsFromProgram);

// Makes the run folder and its date/ and copies in every default file it lacks (date/,
// Sound/, the picture), if there are defaults. Never replaces a file that is there. False
// when the folder could not be made or a file not copied.
bool FillRunFolder(const std::string& runFolder, const std::string& defaultsFolder);

}  // namespace lottery::qt
