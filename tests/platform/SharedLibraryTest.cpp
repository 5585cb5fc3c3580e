/*
 * Checks that SharedLibrary::Find fills a function pointer from a loaded library and that Error
 * gathers the failures. When the symbol is missing, or the library does not load, the pointer is
 * set to null and Error names what failed.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace lottery {
namespace {

using Length = std::size_t (*)(const char*);
std::size_t Zero(const char*) {
    return 0;
}

TEST(SharedLibrary, FindsFunctionsThatWork) {
    SharedLibrary libc("libc.so.6");
    Length length = nullptr;
    libc.Find(length, "strlen");
    ASSERT_NE(length, nullptr);
    // strlen counts bytes, not characters: each of the two Chinese characters is three UTF-8
    // bytes, so 6.
    EXPECT_EQ(length("抽奖"), 6u);
    EXPECT_EQ(libc.Error(), "");
}

// What is missing is named, every one of it, and nothing found is left pointing anywhere.
TEST(SharedLibrary, NamesWhatIsMissing) {
    SharedLibrary libc("libc.so.6");
    Length first = &Zero;
    Length second = &Zero;
    libc.Find(first, "luckydraw_no_such_function");
    libc.Find(second, "luckydraw_nor_this");
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(libc.Error(), "libc.so.6: luckydraw_no_such_function, luckydraw_nor_this");

    // A library that cannot be loaded: Find still nulls the pointer, and Error names the library
    // somewhere in its text.
    SharedLibrary absent("libluckydraw-absent.so.0");
    Length length = &Zero;
    absent.Find(length, "strlen");
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(absent.Error().find("libluckydraw-absent.so.0"), std::string::npos) << absent.Error();
}

}  // namespace
}  // namespace lottery
