#include "qt/RunFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lottery::qt {

namespace fs = std::filesystem;

namespace {

// What a run folder is filled with; the program itself and anything else beside it stay out.
const char* const kDefaultEntries[] = {"date", "Sound", "background.jpg"};

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Makes the folder and the missing ones above it, for the owner only, as the XDG base
// directory rules ask of the data home.
bool MakeFolders(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolders(folder.parent_path())) {
        return false;
    }
    if (!fs::create_directory(folder, error) && !fs::is_directory(folder, error)) {
        return false;
    }
    fs::permissions(folder, fs::perms::owner_all, error);
    return true;
}

}  // namespace

RunFolderChoice ChooseRunFolder(const RunFolderFacts& facts) {
    // Root may write /usr/bin, but an installed program must not keep settings there: a
    // folder without date/ of its own beside installed defaults is an installation.
    const bool installed = !facts.programFolderHasDate && !facts.installedDefaults.empty();
    if (facts.programFolderWritable && !installed) {
        return {facts.programFolder, false, {}};
    }
    // The data home must be absolute; a relative one is to be ignored.
    std::string dataHome;
    if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/') {
        dataHome = facts.xdgDataHome;
    } else if (!facts.home.empty()) {
        dataHome = facts.home + "/.local/share";
    } else {
        return {facts.programFolder, false, {}};  // nowhere else to go
    }
    while (dataHome.size() > 1 && dataHome.back() == '/') {
        dataHome.pop_back();
    }
    return {dataHome + "/" + kUserFolderName, true,
            facts.programFolderHasDate ? facts.programFolder : facts.installedDefaults};
}

RunFolderFacts GatherRunFolderFacts(const std::string& programFolder,
                                    const std::string& defaultsFromProgram) {
    RunFolderFacts facts;
    facts.programFolder = programFolder;
    facts.programFolderWritable = access(programFolder.c_str(), W_OK) == 0;
    facts.programFolderHasDate = IsDirectory(fs::path(programFolder) / "date");
    const fs::path defaults = (fs::path(programFolder) / defaultsFromProgram).lexically_normal();
    if (!defaultsFromProgram.empty() && IsDirectory(defaults / "date")) {
        std::string text = defaults.string();
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
        }
        facts.installedDefaults = text;
    }
    facts.xdgDataHome = Environment("XDG_DATA_HOME");
    facts.home = Environment("HOME");
    return facts;
}

bool FillRunFolder(const std::string& runFolder, const std::string& defaultsFolder) {
    if (!MakeFolders(fs::path(runFolder) / "date")) {
        return false;
    }
    std::error_code error;
    if (defaultsFolder.empty()) {
        return true;
    }
    bool complete = true;
    for (const char* entry : kDefaultEntries) {
        const fs::path from = fs::path(defaultsFolder) / entry;
        if (!fs::exists(from, error)) {
            continue;
        }
        fs::copy(from, fs::path(runFolder) / entry,
                 fs::copy_options::recursive | fs::copy_options::skip_existing, error);
        complete = complete && !error;
    }
    return complete;
}

}  // namespace lottery::qt
