#include "export/WinnersWorkbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/Files.h"
#include "platform/Gbk.h"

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
    lxw_workbook_options options{};
    options.tmpdir = folder.data();
    lxw_workbook* book = workbook_new_opt(nativePath.c_str(), &options);
    if (book == nullptr) {
        return false;
    }
    bool ok = true;
    auto check = [&ok](lxw_error error) { ok = ok && error == LXW_NO_ERROR; };
    std::string utf8Title = GbkToUtf8(title);
    lxw_doc_properties properties{};
    properties.title = utf8Title.data();
    properties.created = CreationTime(savedAt);
    check(workbook_set_properties(book, &properties));

    lxw_worksheet* sheet = workbook_add_worksheet(book, kSheetName);
    lxw_format* bold = workbook_add_format(book);
    if (sheet == nullptr || bold == nullptr) {
        workbook_close(book);
        return false;
    }
    format_set_bold(bold);
    // The list's own columns go between the name and the time, in the order they first
    // appear.
    const std::vector<std::string> extra = ExtraHeaders(rows);
    const auto timeColumn = static_cast<lxw_col_t>(kNameColumn + 1 + extra.size());
    for (lxw_col_t col = 0; col < std::size(kHeaders); ++col) {
        const lxw_col_t at = col <= kNameColumn ? col : timeColumn;
        check(worksheet_write_string(sheet, 0, at, kHeaders[col], bold));
        check(worksheet_set_column(sheet, at, at, kWidths[col], nullptr));
    }
    for (std::size_t k = 0; k < extra.size(); ++k) {
        const auto col = static_cast<lxw_col_t>(kNameColumn + 1 + k);
        const std::string header = extra[k].empty()
                                       ? std::string("第") + std::to_string(k + 1) + "项"
                                       : GbkToUtf8(extra[k]);
        check(worksheet_write_string(sheet, 0, col, header.c_str(), bold));
        check(worksheet_set_column(sheet, col, col, kExtraWidth, nullptr));
    }
    // The header stays in sight while scrolling down a long list.
    worksheet_freeze_panes(sheet, 1, 0);

    lxw_row_t row = 1;
    for (const WinnerRow& winner : rows) {
        check(worksheet_write_string(sheet, row, 0, GbkToUtf8(winner.prize).c_str(), nullptr));
        check(worksheet_write_number(sheet, row, 1, winner.number, nullptr));
        check(worksheet_write_number(sheet, row, 2, winner.ticket, nullptr));
        check(worksheet_write_string(sheet, row, 3, GbkToUtf8(winner.name).c_str(), nullptr));
        std::vector<bool> written(extra.size());
        for (const auto& [header, value] : winner.fields) {
            const auto k = static_cast<std::size_t>(std::find(extra.begin(), extra.end(), header) -
                                                    extra.begin());
            // A header given twice on one line: its first value stands.
            if (!written[k]) {
                written[k] = true;
                check(worksheet_write_string(sheet, row,
                                             static_cast<lxw_col_t>(kNameColumn + 1 + k),
                                             GbkToUtf8(value).c_str(), nullptr));
            }
        }
        check(worksheet_write_string(sheet, row, timeColumn, GbkToUtf8(winner.time).c_str(),
                                     nullptr));
        ++row;
    }
    // Closing writes the file and frees the workbook, whatever went before.
    return workbook_close(book) == LXW_NO_ERROR && ok;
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

}  // namespace lottery
