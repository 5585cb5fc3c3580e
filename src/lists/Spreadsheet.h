#pragma once
// Participant lists kept as spreadsheets: CSV (RFC 4180 quoting; comma, semicolon or tab)
// and .xlsx (the first sheet). No widgets.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lists/TextDecode.h"

namespace lottery {

// Rows of cells; short rows are not padded.
using Table = std::vector<std::vector<std::string>>;

// A workbook part that inflates past this is refused rather than read in part, unless it
// takes more than a kMaxInflation-th of that in the archive: a large real list may inflate
// to kMaxInflation times its size, never past kMaxInflatedBytes. The shared texts, kept
// whole, never pass kMaxPartBytes.
inline constexpr std::size_t kMaxPartBytes = 64u * 1024u * 1024u;
inline constexpr std::size_t kMaxInflation = 100;
inline constexpr std::size_t kMaxInflatedBytes = 1024u * 1024u * 1024u;
// Cells a spreadsheet may have on the way to a list, empty places included: the list keeps
// only its lines, so this bounds time, not memory. An HR export of a hundred thousand people
// with twenty columns is two million.
inline constexpr std::size_t kMaxListCells = 30'000'000;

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
    std::vector<std::string> headers;  // the whole header row, when one was seen
};
NameColumn PickNameColumn(const Table& table);

// Why a spreadsheet gave no names.
enum class SheetProblem {
    None,
    Unreadable,     // not a workbook, or a damaged one
    NoZipLibrary,   // libzip, which opens a workbook, could not be loaded
    PartTooLarge,   // `part` inflates past kMaxPartBytes
    RelationLoop,   // the first sheet's relationship leads back to the workbook itself
    NotAWorksheet,  // the first sheet is a chart or another part that holds no cells
    TooManyCells,   // more than kMaxListCells
    MissingText,    // a cell on `line` refers to a shared text the workbook lacks
    Foreign,        // characters GBK cannot hold, in `foreign`
    UnclosedQuote,  // a CSV quote opened on `line` never closes
    Inflated,       // texts used over and over: the names would be longer than all the
                    // workbook's text, or all its cells longer than kMaxPartBytes
};

// The name column of a spreadsheet (the rule of PickNameColumn) as the list's text, read
// without keeping the table: one pass over the cells finds the column, a second takes its
// names. Memory is the names and, for a workbook, its shared texts; never a grid of cells.
struct SheetNames {
    SheetProblem problem = SheetProblem::None;
    int line = 0;      // 1-based: a workbook's own row number, a CSV text's line
    std::string part;  // the workbook part that is too large
    std::size_t partLimit = kMaxPartBytes;  // what it might have inflated to
    std::vector<ForeignCharacter> foreign;
    NameColumn column;  // which column, and its header; the names are in `text`
    // GBK, one person a line, CRLF between: the name, then each other column the row fills
    // after a TAB as "表头：值" ("第3列：值" without a header), in the sheet's order; a
    // column headed 序号 only counts rows and is left out. A TAB or line break in a cell is a
    // blank.
    std::string text;
    std::vector<std::string> kept;  // the headers of the other columns kept, in order
    std::vector<int> rows;          // each person's row in the sheet, from 1
    std::size_t count = 0;
    char separator = ',';  // of a CSV text
};
SheetNames NamesFromCsv(std::string_view gbk);
SheetNames NamesFromXlsx(std::string_view bytes);

// Without blanks, tabs and full-width blanks at either end.
std::string_view TrimmedView(std::string_view gbk);
inline std::string Trimmed(std::string_view gbk) {
    return std::string(TrimmedView(gbk));
}

}  // namespace lottery
