#pragma once
// Participant lists kept as spreadsheets: CSV (RFC 4180 quoting; comma, semicolon or tab)
// and .xlsx (the first sheet). No widgets.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

// Rows of cells; short rows are not padded.
using Table = std::vector<std::vector<std::string>>;

// Cells of a CSV text. The separator is the one of comma, semicolon and tab that the first
// line uses most; `separator` tells which. GBK text works as well as UTF-8: the separators
// and quotes are below every byte of a double-byte character.
// `tooLarge` tells that the table would pass two million cells and was not read.
Table ReadCsv(std::string_view text, char* separator = nullptr, bool* tooLarge = nullptr);

// Cells of the workbook's first sheet as UTF-8 texts, numbers written as shown; nothing
// when the bytes are not a readable workbook.
std::optional<Table> ReadXlsx(std::string_view bytes, bool* tooLarge = nullptr);

// The column that holds the names: the one headed "姓名", "名字" or "name" (any case), else
// the first one that is not all numbers. Cells are GBK.
struct NameColumn {
    std::vector<std::string> names;  // trimmed, empty cells left out
    int column = 0;                  // 0-based
    std::string header;              // the header cell dropped, if a header row was seen
    bool headerDropped = false;
};
NameColumn PickNameColumn(const Table& table);

// Without blanks, tabs and full-width blanks at either end.
std::string_view TrimmedView(std::string_view gbk);
inline std::string Trimmed(std::string_view gbk) {
    return std::string(TrimmedView(gbk));
}

}  // namespace lottery
