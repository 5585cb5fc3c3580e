#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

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

}  // namespace
}  // namespace lottery
