// Where the program keeps its files: beside itself in a folder it may write, else in a folder
// of the user's own under the data home, filled from the defaults without replacing anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "qt/RunFolder.h"

namespace lottery::qt::testing {
namespace {

namespace fs = std::filesystem;

// Each case is a set of facts and the expected choice: the run folder, a flag set exactly when a
// folder under the data home is chosen, and the folder to copy defaults from. The program folder
// is kept when it is writable and it either holds date or has no installed defaults. Otherwise the
// data home is chosen: an absolute XDG_DATA_HOME without its trailing separator, or home plus
// /.local/share, with /luckydraw added.
TEST(RunFolderTest, ChoiceFollowsThePlaceOfTheProgram) {
    struct Case {
        const char* what;
        RunFolderFacts facts;
        RunFolderChoice expected;
    };
    // A non-ASCII home checks that UTF-8 paths pass through unchanged.
    const std::string home = "/home/操作员";
    const Case cases[] = {
        {"build folder",
         {"/src/build/bin", true, true, "", "", home},
         {"/src/build/bin", false, ""}},
        {"unpacked folder beside an installation",
         {"/home/u/抽奖", true, true, "/home/share/luckydraw", "", home},
         {"/home/u/抽奖", false, ""}},
        {"a bare program in a writable folder keeps running there",
         {"/home/u/bin", true, false, "", "", home},
         {"/home/u/bin", false, ""}},
        {"installed under /usr",
         {"/usr/bin", false, false, "/usr/share/luckydraw", "", home},
         {home + "/.local/share/luckydraw", true, "/usr/share/luckydraw"}},
        {"installed, run by root, who may write /usr/bin",
         {"/usr/bin", true, false, "/usr/share/luckydraw", "", "/root"},
         {"/root/.local/share/luckydraw", true, "/usr/share/luckydraw"}},
        {"installed under /opt, XDG_DATA_HOME set",
         {"/opt/luckydraw/bin", false, false, "/opt/luckydraw/share/luckydraw", "/data/我的", home},
         {"/data/我的/luckydraw", true, "/opt/luckydraw/share/luckydraw"}},
        {"a trailing separator on XDG_DATA_HOME",
         {"/usr/bin", false, false, "/usr/share/luckydraw", "/data/", home},
         {"/data/luckydraw", true, "/usr/share/luckydraw"}},
        {"a relative XDG_DATA_HOME is ignored",
         {"/usr/bin", false, false, "/usr/share/luckydraw", "data", home},
         {home + "/.local/share/luckydraw", true, "/usr/share/luckydraw"}},
        {"read-only unpacked folder: its own files are the defaults",
         {"/media/cd/抽奖", false, true, "", "", home},
         {home + "/.local/share/luckydraw", true, "/media/cd/抽奖"}},
        {"read-only folder with nothing to copy",
         {"/media/cd", false, false, "", "", home},
         {home + "/.local/share/luckydraw", true, ""}},
        {"no home and no data home: nowhere else to go",
         {"/usr/bin", false, false, "/usr/share/luckydraw", "", ""},
         {"/usr/bin", false, ""}},
    };
    // The trace names the failing case; ChooseRunFolder only reads the facts, so the cases need no
    // files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseRunFolder(c.facts), c.expected);
    }
}

// Makes a uniquely named folder under the system temporary folder and removes it with everything
// inside when the test ends.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "runfolder-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, which is why it gets the string's own writable
        // buffer rather than a copy.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Parent folders are made first. The temporary stream is flushed and closed at the end of the
// statement, so the bytes are on disk when Write returns.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Returns nullopt when the file cannot be opened, so a missing file differs from an empty one.
std::optional<std::string> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Restores an environment variable when the test ends.
class ScopedEnv {
  public:
    // A null value unsets the variable for the test; the previous value, if any, is kept for the
    // destructor.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // Puts the old value back, or unsets the variable when there was none before.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RunFolderTest, FactsOfAnInstallationAndOfABuildFolder) {
    TempFolder root;
    const fs::path prefix = root.path() / "前缀";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/luckydraw/date");
    // /usr/bin holds the date command: a file named date is not a settings folder.
    Write(prefix / "bin/date", "#!/bin/sh\n");
    // GatherRunFolderFacts reads these from the environment, so they are fixed here to known
    // values.
    ScopedEnv data("XDG_DATA_HOME", "/data");
    ScopedEnv home("HOME", "/home/u");

    const RunFolderFacts installed =
        GatherRunFolderFacts((prefix / "bin").string(), "../share/luckydraw");
    EXPECT_EQ(installed.programFolder, (prefix / "bin").string());
    // The temporary bin folder is writable, yet the choice still goes to the data home, because
    // installed defaults exist and bin holds no date folder.
    EXPECT_TRUE(installed.programFolderWritable);
    EXPECT_FALSE(installed.programFolderHasDate);
    EXPECT_EQ(installed.installedDefaults, (prefix / "share/luckydraw").string());
    EXPECT_EQ(installed.xdgDataHome, "/data");
    EXPECT_EQ(installed.home, "/home/u");
    EXPECT_EQ(ChooseRunFolder(installed).runFolder, "/data/luckydraw");

    const fs::path build = root.path() / "build/bin";
    // Here date is a folder, which is what counts as holding settings.
    fs::create_directories(build / "date");
    const RunFolderFacts built = GatherRunFolderFacts(build.string(), "../share/luckydraw");
    EXPECT_TRUE(built.programFolderHasDate);
    EXPECT_EQ(built.installedDefaults, "");  // build/share/luckydraw does not exist
    EXPECT_EQ(ChooseRunFolder(built).runFolder, build.string());

    // Write permission is removed to see it reported and then added back. Without that, the
    // TempFolder destructor could not delete bin/date inside it.
    if (geteuid() != 0) {  // root may write anything
        fs::permissions(prefix / "bin", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(GatherRunFolderFacts((prefix / "bin").string(), "").programFolderWritable);
        fs::permissions(prefix / "bin", fs::perms::owner_write, fs::perm_options::add);
    }
}

// The defaults hold the program file and a list beside the settings. Neither is expected in the
// user's folder, while files the user already has keep their own bytes.
TEST(RunFolderTest, FillCopiesTheDefaultsAndKeepsWhatIsThere) {
    TempFolder root;
    const fs::path defaults = root.path() / "share/luckydraw";
    Write(defaults / "date/pos.ini", "default positions");
    Write(defaults / "date/系统配置.ini", "default titles");
    Write(defaults / "Sound/背景音乐2.wav", "music");
    Write(defaults / "Sound/开始抽奖.wav", "start");
    Write(defaults / "background.jpg", "picture");
    Write(defaults / "luckydraw", "the program itself");  // a read-only unpacked folder
    Write(defaults / "名单.txt", "someone's list");

    const fs::path user = root.path() / "home/.local/share/luckydraw";
    Write(user / "date/系统配置.ini", "the user's titles");
    Write(user / "Sound/开始抽奖.wav", "the user's start sound");
    Write(user / "date/抽奖名单.txt", "the user's list");

    // True means the folder exists and every copy went through.
    ASSERT_TRUE(FillRunFolder(user.string(), defaults.string()));
    const std::vector<std::pair<const char*, std::optional<std::string>>> expected = {
        {"date/pos.ini", "default positions"},
        {"date/系统配置.ini", "the user's titles"},
        {"date/抽奖名单.txt", "the user's list"},
        {"Sound/背景音乐2.wav", "music"},
        {"Sound/开始抽奖.wav", "the user's start sound"},
        {"background.jpg", "picture"},
        {"luckydraw", std::nullopt},
        {"名单.txt", std::nullopt},
    };
    for (const auto& [file, bytes] : expected) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Read(user / file), bytes);
    }

    // A file the user deleted comes back at the next start; the rest stays as it is.
    fs::remove(user / "background.jpg");
    Write(user / "date/pos.ini", "moved by the user");
    ASSERT_TRUE(FillRunFolder(user.string(), defaults.string()));
    EXPECT_EQ(Read(user / "background.jpg"), "picture");
    EXPECT_EQ(Read(user / "date/pos.ini"), "moved by the user");
}

TEST(RunFolderTest, FillWithoutDefaultsMakesAnEmptySettingsFolderForTheOwnerOnly) {
    TempFolder root;
    // The existing folder is opened to group and others, so that the last check can show Fill
    // leaves its permissions alone.
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_all |
                                     fs::perms::others_read | fs::perms::others_exec);
    const fs::path user = root.path() / "home/.local/share/luckydraw";
    ASSERT_TRUE(FillRunFolder(user.string(), ""));
    EXPECT_TRUE(fs::is_directory(user / "date"));
    EXPECT_TRUE(fs::is_empty(user / "date"));
    // The settings folder date is the only entry made when there is nothing to copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);
    // What was made is the owner's alone; what was there keeps its permissions.
    for (const fs::path& made : {root.path() / "home", root.path() / "home/.local",
                                 root.path() / "home/.local/share", user, user / "date"}) {
        SCOPED_TRACE(made.string());
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    }
    EXPECT_EQ(fs::status(root.path()).permissions() & fs::perms::others_read,
              fs::perms::others_read);
}

// A path that runs through a regular file cannot be made into folders, so Fill reports false
// instead of failing silently.
TEST(RunFolderTest, FillReportsAFolderItCannotMake) {
    TempFolder root;
    Write(root.path() / "file", "not a folder");
    EXPECT_FALSE(FillRunFolder((root.path() / "file/luckydraw").string(), ""));
}

}  // namespace
}  // namespace lottery::qt::testing
