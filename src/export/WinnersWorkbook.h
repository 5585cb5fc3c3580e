#pragma once
// The winners as a spreadsheet for whoever hands out the prizes: one sheet, one row a
// winner. No widgets.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace lottery {

// One winner on the board; texts in GBK like every text of the program.
struct WinnerRow {
    std::string prize;  // "一等奖"
    int number = 0;     // within the prize, from 1
    int ticket = 0;
    std::string name;  // from the winner's line of the list
    // The other columns of that line, (header, value): each header becomes a column of the
    // sheet, after the name.
    std::vector<std::pair<std::string, std::string>> fields;
    std::string time;  // of the pick, or of the redraw that put the winner there
};

// Writes the workbook in place of the file at the GBK path, atomically: false when it could
// not be written, an older file of the name then left as it was, and `error` (when given)
// the errno of the step that failed. `title` (GBK) becomes the workbook's title, `savedAt`
// ("2026-12-31 21:05:09", local time) its creation time.
bool WriteWinnersWorkbook(std::string_view gbkPath, const std::vector<WinnerRow>& rows,
                          std::string_view title, std::string_view savedAt, int* error = nullptr);
// The same, written beside the file and not yet in its place, for files saved together.
std::optional<PendingFile> PendingWinnersWorkbook(std::string_view gbkPath,
                                                  const std::vector<WinnerRow>& rows,
                                                  std::string_view title, std::string_view savedAt,
                                                  int* error = nullptr);

}  // namespace lottery
