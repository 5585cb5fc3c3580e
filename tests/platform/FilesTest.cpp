#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/Gbk.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::TempDir;

TEST(Files, ReadTakesRegularFilesOnly) {
    TempDir dir;
    dir.Write("a.txt", std::string("x\0y", 3));
    ::mkfifo((dir.path() + "/fifo").c_str(), 0644);
    struct Case {
        std::string path;
        ReadStatus status;
        std::string bytes;
    };
    const Case cases[] = {
        {dir.path() + "/a.txt", ReadStatus::Ok, std::string("x\0y", 3)},
        {dir.path() + "/missing.txt", ReadStatus::Missing, ""},
        {dir.path(), ReadStatus::NotRegular, ""},
        {dir.path() + "/fifo", ReadStatus::NotRegular, ""},  // would block if opened plainly
        {"/dev/zero", ReadStatus::NotRegular, ""},
        {"", ReadStatus::Missing, ""},
    };
    for (const auto& c : cases) {
        FileContent got = ReadWholeFile(c.path);
        EXPECT_EQ(got.status, c.status) << c.path;
        EXPECT_EQ(got.bytes, c.bytes) << c.path;
    }
    EXPECT_EQ(ReadWholeFile(dir.path() + "/a.txt", 2).status, ReadStatus::TooLarge);
}

TEST(Files, WriteIsAtomicAndReportsFailure) {
    TempDir dir;
    const std::string name = dir.path() + "/" + "名单.txt"_gbk;
    ASSERT_TRUE(WriteWholeFile(name, "first"));
    // The name on disk is UTF-8.
    EXPECT_EQ(dir.Read("名单.txt"), "first");
    ASSERT_TRUE(WriteWholeFile(name, "second"));
    EXPECT_EQ(dir.Read("名单.txt"), "second");

    ::chmod(NativePath(name).c_str(), 0444);
    EXPECT_FALSE(WriteWholeFile(name, "third"));
    EXPECT_EQ(dir.Read("名单.txt"), "second");

    // The new bytes go to a new file put in place by rename: another name for the old file
    // keeps the old bytes, so a reader never sees half of either.
    const std::string other = dir.path() + "/other.txt";
    ASSERT_TRUE(WriteWholeFile(other, "old"));
    ASSERT_EQ(::link(other.c_str(), (dir.path() + "/link.txt").c_str()), 0);
    ASSERT_TRUE(WriteWholeFile(other, "new"));
    EXPECT_EQ(dir.Read("other.txt"), "new");
    EXPECT_EQ(dir.Read("link.txt"), "old");
    std::filesystem::remove(dir.path() + "/other.txt");
    std::filesystem::remove(dir.path() + "/link.txt");

    EXPECT_FALSE(WriteWholeFile("", "x"));
    EXPECT_FALSE(WriteWholeFile(dir.path(), "x"));
    EXPECT_FALSE(WriteWholeFile(dir.path() + "/no/such/folder.txt", "x"));
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// For writers that open the file themselves: they get a name beside the target, and what
// they leave there replaces it only when they say they succeeded.
TEST(Files, ReplaceByAWriterOfItsOwn) {
    TempDir dir;
    const std::string name = dir.path() + "/" + "名单.xlsx"_gbk;
    dir.Write("名单.xlsx", "old");
    auto writer = [&](bool succeed) {
        return [&dir, succeed](const std::string& temp) {
            EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir.path());
            std::FILE* f = std::fopen(temp.c_str(), "wb");
            std::fputs("new", f);
            std::fclose(f);
            return succeed;
        };
    };
    EXPECT_FALSE(ReplaceFile(name, writer(false)));
    EXPECT_EQ(dir.Read("名单.xlsx"), "old");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(ReplaceFile(name, writer(true)));
    EXPECT_EQ(dir.Read("名单.xlsx"), "new");
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// A temporary name as a write of `file` by process `pid` on machine `host` makes it; an
// empty host means this machine.
std::string TempName(const std::string& file, const std::string& pid, std::string host = {}) {
    const std::string pattern = TempFileTemplate(file);
    if (host.empty()) {
        const std::size_t at = pattern.rfind('@');
        host = pattern.substr(at + 1, pattern.find(".XXXXXX") - at - 1);
    }
    return "." + file + "." + pid + "@" + host + ".a1B2c3" + std::string(kTempSuffix);
}

TEST(Files, TemporaryNamesAreOursAndHidden) {
    const std::string pattern = TempFileTemplate("pos.ini");
    EXPECT_EQ(pattern.rfind(".pos.ini." + std::to_string(::getpid()) + "@", 0), 0u) << pattern;
    EXPECT_NE(pattern.find(".XXXXXX" + std::string(kTempSuffix)), std::string::npos) << pattern;
    // A long name is cut, on a character boundary, so the temporary name still fits.
    std::string longName;
    while (longName.size() < 240) {
        longName += "名";
    }
    const std::string cut = TempFileTemplate(longName);
    EXPECT_LT(cut.size(), 200u);
    const std::string kept = cut.substr(1, cut.find("." + std::to_string(::getpid()) + "@") - 1);
    EXPECT_EQ(longName.rfind(kept, 0), 0u);
    EXPECT_EQ(kept.size() % 3, 0u);  // whole UTF-8 characters only
}

// Leftovers of writes that never finished: ours go at the next write in the folder (and at
// start, see the start-up tests); nobody else's file is touched.
TEST(Files, LeftoverTemporaryFilesOfGoneProcessesAreRemoved) {
    TempDir dir;
    const std::string gone = "999999999";  // above any pid the kernel hands out
    struct Case {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {TempName("pos.ini", gone), true},
        {TempName("名单.txt", gone), true},
        {TempName("pos.ini", std::to_string(::getpid())), true},  // no write of ours runs
        {TempName("pos.ini", "1"), false},                        // its writer still runs
        {TempName("pos.ini", gone, "other-machine"), false},      // a shared folder
        {"pos.ini.tmp", false},
        {"pos.ini.a1B2c3", false},
        {".pos.ini." + gone + "@host.a1B2c3", false},
        {"pos.ini." + gone + "@host.a1B2c3" + std::string(kTempSuffix), false},
        {".pos.ini.12x@host.a1B2c3" + std::string(kTempSuffix), false},
        {std::string(kTempSuffix), false},
    };
    for (const auto& c : cases) {
        dir.Write(c.name, "leftover");
    }
    // The pattern on a folder or a link is not a file of ours either.
    const std::string folderName = TempName("folder", gone);
    std::filesystem::create_directory(dir.path() + "/" + folderName);
    const std::string linkName = TempName("link", gone);
    std::filesystem::create_symlink(dir.path() + "/pos.ini.tmp", dir.path() + "/" + linkName);
    std::string foreign;
    if (::geteuid() == 0) {  // someone else's file with our pattern
        foreign = TempName("theirs", gone);
        dir.Write(foreign, "x");
        ASSERT_EQ(::chown((dir.path() + "/" + foreign).c_str(), 65534, 65534), 0);
    }

    ASSERT_TRUE(WriteWholeFile(dir.path() + "/pos.ini", "new"));
    const std::set<std::string> left = Names(dir.path());
    for (const auto& c : cases) {
        EXPECT_EQ(left.count(c.name), c.removed ? 0u : 1u) << c.name;
    }
    EXPECT_EQ(left.count(folderName), 1u);
    EXPECT_EQ(left.count(linkName), 1u);
    if (!foreign.empty()) {
        EXPECT_EQ(left.count(foreign), 1u);
    }
    EXPECT_EQ(dir.Read("pos.ini"), "new");

    // The same without a write.
    const std::string again = TempName("pos.ini", gone);
    dir.Write(again, "leftover");
    RemoveLeftoverTempFiles(dir.path());
    EXPECT_EQ(Names(dir.path()).count(again), 0u);
}

// Runs `work` as an ordinary user when the tests run as root (who may write anywhere), and
// gives its exit code.
int AsOrdinaryUser(const std::function<int()>& work) {
    if (::geteuid() != 0) {
        return work();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(100);
        }
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A file the user may write, in a folder where they may not make a new one: the write falls
// back to overwriting the file in place; only when that fails too is it refused.
TEST(Files, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir.path() + "/shared";
    dir.Write("shared/pos.ini", "old bytes, longer than the new ones");
    dir.Write("shared/locked.ini", "locked");
    ::chmod((folder + "/pos.ini").c_str(), 0666);
    ::chmod((folder + "/locked.ini").c_str(), 0644);  // someone else's, not ours to write
    ::chmod(folder.c_str(), 0555);

    struct Case {
        std::string file, bytes;
        int error;  // 0: written
    };
    const Case cases[] = {
        {"pos.ini", "new", 0},
        {"pos.ini", "newer and longer than what was there before", 0},
        {"missing.ini", "x", EACCES},
    };
    for (const auto& c : cases) {
        const int got = AsOrdinaryUser([&] {
            int error = 0;
            return WriteWholeFile(folder + "/" + c.file, c.bytes, &error) ? 0 : error;
        });
        EXPECT_EQ(got, c.error) << c.file;
        if (c.error == 0) {
            EXPECT_EQ(dir.Read("shared/" + c.file), c.bytes);
        }
    }
    if (::geteuid() == 0) {
        EXPECT_EQ(AsOrdinaryUser([&] {
                      int error = 0;
                      return WriteWholeFile(folder + "/locked.ini", "x", &error) ? 0 : error;
                  }),
                  EACCES);
    }
    EXPECT_EQ(dir.Read("shared/locked.ini"), "locked");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"locked.ini", "pos.ini"}));
    ::chmod(folder.c_str(), 0755);
}

TEST(Files, WriteFailuresSayWhy) {
    TempDir dir;
    dir.Write("readonly.txt", "r");
    ::chmod((dir.path() + "/readonly.txt").c_str(), 0444);
    dir.Write("file", "f");
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"", ENOENT},
        {dir.path() + "/no/such/folder.txt", ENOENT},
        {dir.path() + "/file/below.txt", ENOTDIR},
        {dir.path(), EISDIR},
        {dir.path() + "/readonly.txt", EACCES},
    };
    for (const auto& c : cases) {
        int error = 0;
        EXPECT_FALSE(WriteWholeFile(c.path, "x", &error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_EQ(dir.Read("readonly.txt"), "r");
}

// Files saved together: a program killed while writing them leaves every old file; killed
// once the plan of the renames is on the disk, the next start puts every new file in place;
// a page the new save does not have goes too. Temporary files in flight survive another
// write in their folder.
TEST(Files, SavedTogetherAllOldOrAllNew) {
    for (const int killedAt : {0, 1, 2}) {  // after the new files, after the plan, never
        SCOPED_TRACE(killedAt);
        TempDir dir;
        const std::string plan = dir.path() + "/plan.dat";
        for (const char* name : {"a.txt", "a1.bmp", "a2.bmp"}) {
            dir.Write(name, std::string("old ") + name);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<PendingFile> files;
            for (const char* name : {"a.txt", "a1.bmp"}) {
                files.push_back(*WritePending(dir.path() + "/" + name, std::string("new ") + name));
                // Another write in the folder meanwhile leaves them alone.
                WriteWholeFile(dir.path() + "/other.ini", "x");
            }
            if (killedAt == 0) {
                ::_exit(0);
            }
            if (killedAt == 1) {
                std::string entries;
                for (const PendingFile& f : files) {
                    entries += std::string("R") + '\0' + f.temp + '\0' + f.target + '\0';
                }
                entries += std::string("D") + '\0' + dir.path() + "/a2.bmp" + '\0';
                ::_exit(WriteWholeFile(plan, entries) ? 0 : 1);
            }
            ::_exit(CommitTogether(files, {dir.path() + "/a2.bmp"}, plan) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        FinishTogether(plan);
        RemoveLeftoverTempFiles(dir.path());
        const bool fresh = killedAt > 0;
        EXPECT_EQ(dir.Read("a.txt"), fresh ? "new a.txt" : "old a.txt");
        EXPECT_EQ(dir.Read("a1.bmp"), fresh ? "new a1.bmp" : "old a1.bmp");
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/a2.bmp"), !fresh);
        EXPECT_FALSE(std::filesystem::exists(plan));
        EXPECT_EQ(Names(dir.path()),
                  (fresh ? std::set<std::string>{"a.txt", "a1.bmp", "other.ini"}
                         : std::set<std::string>{"a.txt", "a1.bmp", "a2.bmp", "other.ini"}));
    }
}

}  // namespace
}  // namespace lottery
