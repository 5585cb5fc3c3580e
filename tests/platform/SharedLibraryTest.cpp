#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lottery {
namespace {

TEST(SharedLibrary, FindsFunctionsThatWork) {
    SharedLibrary libc("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    libc.Find(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("抽奖"), 6u);
    EXPECT_EQ(libc.Error(), "");
}

// What is missing is named, every one of it, and nothing found is left pointing anywhere.
TEST(SharedLibrary, NamesWhatIsMissing) {
    SharedLibrary libc("libc.so.6");
    decltype(&std::strlen) first = &std::strlen;
    decltype(&std::strlen) second = &std::strlen;
    libc.Find(first, "luckydraw_no_such_function");
    libc.Find(second, "luckydraw_nor_this");
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(libc.Error(), "libc.so.6: luckydraw_no_such_function, luckydraw_nor_this");

    SharedLibrary absent("libluckydraw-absent.so.0");
    decltype(&std::strlen) length = &std::strlen;
    absent.Find(length, "strlen");
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(absent.Error().find("libluckydraw-absent.so.0"), std::string::npos) << absent.Error();
}

}  // namespace
}  // namespace lottery
