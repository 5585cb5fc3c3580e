#pragma once
// A participant file as the operator has it, made into the program's list: GBK text with
// CRLF line ends, one participant per line. Text files in any common encoding and line
// end, CSV and .xlsx spreadsheets. No widgets.
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

struct ImportedList {
    bool ok = false;
    std::string text;  // GBK, CRLF; empty when refused
    // GBK, one line per point: what was found and converted, for the operator to check.
    // Empty when the text is the file's bytes as they are.
    std::string changes;
    std::string refusal;  // GBK, when refused: why, naming lines and characters
    bool nobody = false;  // refused because the file names no one at all
    // For a spreadsheet, the row of each line as the spreadsheet program numbers it.
    std::vector<int> rows;
};

// `fileName` (GBK) tells a CSV file by its ending; a workbook is known by its content.
ImportedList ImportList(std::string_view bytes, std::string_view fileName);

}  // namespace lottery
