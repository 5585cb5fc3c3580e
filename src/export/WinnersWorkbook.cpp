#include "export/WinnersWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/SharedLibrary.h"

namespace lottery {

namespace {

// The spreadsheet's own texts are UTF-8, as the library wants them.
const char* const kSheetName = "获奖名单";
const char* const kHeaders[] = {"奖项", "序号", "票号", "姓名", "抽取时间"};
// Widths in characters of the default font; a Chinese character takes two.
const double kWidths[] = {10, 6, 8, 16, 20};

constexpr lxw_col_t kNameColumn = 3;
const double kExtraWidth = 14;

// The headers of the winners' other columns, each once, in the order they first appear.
std::vector<std::string> ExtraHeaders(const std::vector<WinnerRow>& rows) {
    std::vector<std::string> headers;
    for (const WinnerRow& winner : rows) {
        for (const auto& field : winner.fields) {
            if (std::find(headers.begin(), headers.end(), field.first) == headers.end()) {
                headers.push_back(field.first);
            }
        }
    }
    return headers;
}

// libxlsxwriter's functions, found at the first save; null when it cannot be opened.
struct XlsxLibrary {
    decltype(&::workbook_new_opt) newOpt = nullptr;
    decltype(&::workbook_set_properties) setProperties = nullptr;
    decltype(&::workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&::workbook_add_format) addFormat = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::format_set_bold) setBold = nullptr;
    decltype(&::worksheet_write_string) writeString = nullptr;
    decltype(&::worksheet_write_number) writeNumber = nullptr;
    decltype(&::worksheet_set_column) setColumn = nullptr;
    decltype(&::worksheet_freeze_panes) freezePanes = nullptr;
};

const XlsxLibrary* Libxlsxwriter() {
    static const XlsxLibrary* const found = []() -> const XlsxLibrary* {
        static XlsxLibrary x;
        SharedLibrary library(LUCKYDRAW_XLSXWRITER_SONAME);
        library.Find(x.newOpt, "workbook_new_opt");
        library.Find(x.setProperties, "workbook_set_properties");
        library.Find(x.addWorksheet, "workbook_add_worksheet");
        library.Find(x.addFormat, "workbook_add_format");
        library.Find(x.close, "workbook_close");
        library.Find(x.setBold, "format_set_bold");
        library.Find(x.writeString, "worksheet_write_string");
        library.Find(x.writeNumber, "worksheet_write_number");
        library.Find(x.setColumn, "worksheet_set_column");
        library.Find(x.freezePanes, "worksheet_freeze_panes");
        return library.Error().empty() ? &x : nullptr;
    }();
    return found;
}

// The library would stamp the workbook with the computer's clock; the program's own time
// keeps it in step with the winners journal.
std::time_t CreationTime(std::string_view localTime) {
    std::tm tm{};
    const std::string text(localTime);
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6) {
        return 0;  // the library's own stamp then
    }
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? 0 : t;
}

bool Write(const std::string& nativePath, const std::vector<WinnerRow>& rows,
           std::string_view title, std::string_view savedAt) {
    // The library stages the workbook's parts in temporary files: beside the target rather
    // than in the system's temporary folder, which may be small or full.
    const std::size_t slash = nativePath.rfind('/');
    std::string folder =
        slash == std::string::npos ? std::string(".") : nativePath.substr(0, slash);
    const XlsxLibrary* x = Libxlsxwriter();
    if (x == nullptr) {
        errno = ELIBACC;
        return false;
    }
    errno = 0;  // what looking for the library left is no reason for a failure below
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    lxw_workbook* book = x->newOpt(nativePath.c_str(), &options);
    if (book == nullptr) {
        return false;
    }
    bool ok = true;
    auto check = [&ok](lxw_error error) { ok = ok && error == LXW_NO_ERROR; };
    std::string utf8Title = GbkToUtf8(title);
    lxw_doc_properties properties{};
    properties.title = utf8Title.data();
    properties.created = CreationTime(savedAt);
    check(x->setProperties(book, &properties));

    lxw_worksheet* sheet = x->addWorksheet(book, kSheetName);
    lxw_format* bold = x->addFormat(book);
    if (sheet == nullptr || bold == nullptr) {
        x->close(book);
        return false;
    }
    x->setBold(bold);
    // The list's own columns go between the name and the time, in the order they first
    // appear.
    const std::vector<std::string> extra = ExtraHeaders(rows);
    const auto timeColumn = static_cast<lxw_col_t>(kNameColumn + 1 + extra.size());
    for (lxw_col_t col = 0; col < std::size(kHeaders); ++col) {
        const lxw_col_t at = col <= kNameColumn ? col : timeColumn;
        check(x->writeString(sheet, 0, at, kHeaders[col], bold));
        check(x->setColumn(sheet, at, at, kWidths[col], nullptr));
    }
    for (std::size_t k = 0; k < extra.size(); ++k) {
        const auto col = static_cast<lxw_col_t>(kNameColumn + 1 + k);
        const std::string header = extra[k].empty()
                                       ? std::string("第") + std::to_string(k + 1) + "项"
                                       : GbkToUtf8(extra[k]);
        check(x->writeString(sheet, 0, col, header.c_str(), bold));
        check(x->setColumn(sheet, col, col, kExtraWidth, nullptr));
    }
    // The header stays in sight while scrolling down a long list.
    x->freezePanes(sheet, 1, 0);

    lxw_row_t row = 1;
    for (const WinnerRow& winner : rows) {
        check(x->writeString(sheet, row, 0, GbkToUtf8(winner.prize).c_str(), nullptr));
        check(x->writeNumber(sheet, row, 1, winner.number, nullptr));
        check(x->writeNumber(sheet, row, 2, winner.ticket, nullptr));
        check(x->writeString(sheet, row, 3, GbkToUtf8(winner.name).c_str(), nullptr));
        std::vector<bool> written(extra.size());
        for (const auto& [header, value] : winner.fields) {
            const auto k = static_cast<std::size_t>(std::find(extra.begin(), extra.end(), header) -
                                                    extra.begin());
            // A header given twice on one line: its first value stands.
            if (!written[k]) {
                written[k] = true;
                check(x->writeString(sheet, row, static_cast<lxw_col_t>(kNameColumn + 1 + k),
                                     GbkToUtf8(value).c_str(), nullptr));
            }
        }
        check(x->writeString(sheet, row, timeColumn, GbkToUtf8(winner.time).c_str(), nullptr));
        ++row;
    }
    // Closing writes the file and frees the workbook, whatever went before.
    return x->close(book) == LXW_NO_ERROR && ok;
}

}  // namespace

bool WriteWinnersWorkbook(std::string_view gbkPath, const std::vector<WinnerRow>& rows,
                          std::string_view title, std::string_view savedAt, int* error) {
    return ReplaceFile(
        gbkPath,
        [&](const std::string& nativeTempPath) {
            return Write(nativeTempPath, rows, title, savedAt);
        },
        error);
}

std::optional<PendingFile> PendingWinnersWorkbook(std::string_view gbkPath,
                                                  const std::vector<WinnerRow>& rows,
                                                  std::string_view title, std::string_view savedAt,
                                                  int* error) {
    return WritePending(
        gbkPath,
        [&](const std::string& nativeTempPath) {
            return Write(nativeTempPath, rows, title, savedAt);
        },
        error);
}

}  // namespace lottery
