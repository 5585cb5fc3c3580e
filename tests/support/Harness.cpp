/*
 * Implements the test harness: a temporary run directory made with mkdtemp and removed on
 * destruction unless it is borrowed, and a Harness that wires a Model, VirtualServices and Program
 * over that directory. It also builds GBK participant rosters. The services are built from the
 * model and the folder, and the program is built last from both.
 */
#include "support/Harness.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery::testing {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a writable
    // buffer ending in NUL.
    std::string pattern = (std::filesystem::temp_directory_path() / "luckydraw-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = buffer.data();
}

TempDir::~TempDir() {
    if (!owned_) {
        return;
    }
    std::error_code ignored;
    // The folder's owner permissions are added back first so its contents can be removed even if a
    // test took them away. Errors go into `ignored` rather than throwing from a destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    // u8path reads the relative path as UTF-8, so Chinese file names in tests reach the disk as
    // written.
    std::filesystem::path p = std::filesystem::path(path_) / std::filesystem::u8path(relative);
    // Missing parent folders are created. The returned native path lets a caller chmod the file.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return p.string();
}

std::string TempDir::Read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(path_) / std::filesystem::u8path(relative),
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// services takes model and dir, which are declared before it and so are already constructed.
// program is made last because it needs both.
Harness::Harness(bool withDateFolder) : services(model, dir.path()) {
    if (withDateFolder) {
        std::filesystem::create_directories(std::filesystem::path(dir.path()) / "date");
    }
    program = std::make_unique<Program>(model, services);
}

// No date folder is made here: the earlier run's folder is reused in whatever state a test left
// it.
Harness::Harness(const TempDir& runDirectory)
    : dir(TempDir::SharedWith(runDirectory)), services(model, dir.path()) {
    program = std::make_unique<Program>(model, services);
}

bool Harness::Input(const ControlRef& ref, Event event) {
    try {
        return model.Input(ref, event);
    } catch (const ProgramExited&) {
        return true;
    }
}

std::string Harness::Text(const ControlRef& ref) const {
    return GbkToUtf8(model.Caption(ref));
}

void Harness::SetText(const ControlRef& ref, const std::string& utf8) {
    model.SetCaption(ref, Utf8ToGbk(utf8));
}

std::string Roster(int n) {
    static const char* const kNames[] = {"陈一木", "吴三禾", "张三丰", "李四", "王小二",
                                         "赵六",   "钱七",   "孙八",   "周九", "郑十"};
    // Every name differs: after the first ten, the tens are spelled with the ten stems, so
    // that no name holds a digit.
    static const char* const kStems[] = {"甲", "乙", "丙", "丁", "戊",
                                         "己", "庚", "辛", "壬", "癸"};
    std::string text;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) {
            text += "\r\n";
        }
        std::string suffix;
        // For i from 1 to 10, tens is 0 and there is no suffix. For i = 23, tens is 2, giving one
        // stem. For i = 105, tens is 10, so kStems[0] and then kStems[1] are prepended, spelling
        // the digits 1 and 0 in order.
        for (int tens = (i - 1) / 10; tens > 0; tens /= 10) {
            suffix = kStems[tens % 10] + suffix;
        }
        // Each line is the number, the name with its suffix converted to GBK, and the number
        // again.
        text += NumberToText(i) + Utf8ToGbk(kNames[(i - 1) % 10] + suffix) + NumberToText(i);
    }
    return text;
}

}  // namespace lottery::testing
