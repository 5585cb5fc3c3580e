#include "lists/Spreadsheet.h"

#include <csv.h>
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <new>

#include "platform/Gbk.h"
#include "platform/SharedLibrary.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Cells beyond this column are not read: names stand in the first columns, and a stray
// cell at column XFD must not make every row sixteen thousand cells long.
constexpr int kMaxColumns = 256;
// Cells a table held whole may have, empty places included: far beyond any list of people,
// far below what a small crafted file could otherwise make the program allocate.
constexpr std::size_t kMaxCells = 2u * 1024u * 1024u;
// Text of every cell a sheet shows, shared texts counted at each use: a bound on time.
constexpr std::size_t kMaxShownBytes = 256u * 1024u * 1024u;
// Workbook parts and CSV texts go to their parsers in pieces of this size.
constexpr std::size_t kPieceBytes = 64u * 1024u;

// Where a reader hands the cells of a sheet, row by row. A cell's text is GBK from a CSV
// text and UTF-8 from a workbook; `line` is the workbook's own row number (0 from CSV).
class CellSink {
  public:
    virtual void Cell(int line, int column, std::string_view text) = 0;
    virtual void EndRow() = 0;
    bool stopped = false;  // the reader gives nothing more

  protected:
    ~CellSink() = default;
};

// ---- Cells to a table, or to the name column ------------------------------------------

class TableSink final : public CellSink {
  public:
    void Cell(int, int column, std::string_view text) override {
        const auto need = static_cast<std::size_t>(column) + 1;
        if (row_.size() < need) {
            Count(need - row_.size());
            if (stopped) {
                return;
            }
            row_.resize(need);
        }
        bytes_ += text.size();  // a shared string counts every time it is used
        if (bytes_ > kMaxPartBytes) {
            tooLarge = stopped = true;
            return;
        }
        row_[need - 1] = text;
    }
    void EndRow() override {
        Count(1);
        if (!stopped) {
            table.push_back(std::move(row_));
        }
        row_.clear();
    }

    Table table;
    bool tooLarge = false;

  private:
    void Count(std::size_t more) {
        cells_ += more;
        if (cells_ > kMaxCells) {
            tooLarge = stopped = true;
        }
    }
    std::vector<std::string> row_;
    std::size_t cells_ = 0;
    std::size_t bytes_ = 0;
};

// The length of the blank starting at character boundary i (blank, tab or the full-width
// blank), or 0.
std::size_t BlankAt(std::string_view s, std::size_t i) {
    if (s[i] == ' ' || s[i] == '\t') {
        return 1;
    }
    return s.compare(i, 2, "\xA1\xA1") == 0 ? 2 : 0;
}

bool IsNumber(std::string_view cell) {
    if (cell.empty()) {
        return false;
    }
    std::size_t i = cell[0] == '-' || cell[0] == '+' ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < cell.size(); ++i) {
        if (cell[i] >= '0' && cell[i] <= '9') {
            digit = true;
        } else if (cell[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

bool IsNameHeader(std::string_view cell) {
    static const std::string kXingming = Utf8ToGbk("姓名");
    static const std::string kMingzi = Utf8ToGbk("名字");
    if (cell == kXingming || cell == kMingzi) {
        return true;
    }
    if (cell.size() != 4) {
        return false;
    }
    std::string lower(cell);
    for (char& c : lower) {
        c = AsciiLower(c);
    }
    return lower == "name";
}

// Which column holds the names, from GBK cells given once. Of the first row, what the rule
// asks of each cell and the start of its text are kept; of the rest, whether each column has
// words or numbers.
class ColumnPicker final : public CellSink {
  public:
    void Cell(int, int column, std::string_view text) override {
        const std::string_view cell = TrimmedView(text);
        const auto c = static_cast<std::size_t>(column);
        if (rows_ == 0) {
            if (firstRow_.size() <= c) {
                firstRow_.resize(c + 1);
            }
            // A header is a word or two: a long cell must not be copied whole.
            Top& top = firstRow_[c];
            top.text = cell.substr(0, GbkCutLength(cell, kHeaderBytes));
            if (top.text.size() < cell.size()) {
                top.text += "\xA1\xAD";  // …
            }
            top.named = IsNameHeader(cell);
            top.number = IsNumber(cell);
        }
        if (!cell.empty()) {
            (IsNumber(cell) ? number_ : text_)[rows_ == 0 ? 0 : 1][c] = true;
        }
    }
    void EndRow() override { ++rows_; }

    // After the last row: the column and its header; no names.
    NameColumn Result() const {
        NameColumn out;
        if (rows_ == 0) {
            return out;
        }
        std::optional<std::size_t> headed;
        for (std::size_t c = 0; c < firstRow_.size() && !headed; ++c) {
            if (firstRow_[c].named) {
                headed = c;
            }
        }
        // Without a known heading: a first row with words above a column of numbers (工号,
        // 1001, 1002 …) is a header row too.
        const std::size_t data = rows_ > 1 ? 1 : 0;
        std::optional<std::size_t> firstText;
        bool header = headed.has_value();
        for (std::size_t c = 0; c < kMaxColumns; ++c) {
            if (text_[data][c] && !firstText) {
                firstText = c;
            }
            const bool wordOnTop =
                c < firstRow_.size() && !firstRow_[c].text.empty() && !firstRow_[c].number;
            if (data == 1 && number_[1][c] && !text_[1][c] && wordOnTop) {
                header = true;
            }
        }
        const std::size_t column = headed ? *headed : firstText.value_or(0);
        out.column = static_cast<int>(column);
        out.headerDropped = header;
        if (header && column < firstRow_.size()) {
            out.header = firstRow_[column].text;
        }
        if (header) {
            for (const Top& top : firstRow_) {
                out.headers.push_back(top.text);
            }
        }
        return out;
    }

  private:
    static constexpr std::size_t kHeaderBytes = 64;
    struct Top {
        std::string text;  // trimmed, cut after kHeaderBytes
        bool named = false;
        bool number = false;
    };
    std::size_t rows_ = 0;
    std::vector<Top> firstRow_;
    // [first row, the others][column]
    std::array<std::array<bool, kMaxColumns>, 2> text_{};
    std::array<std::array<bool, kMaxColumns>, 2> number_{};
};

// The names of one column, below its header, as the list's text, each followed by the
// row's other columns. Stops once the names and cells would pass `limit` bytes, or the text
// kMaxPartBytes (a list longer than that could not be read back).
class NameCollector final : public CellSink {
  public:
    NameCollector(const NameColumn& column, std::size_t limit)
        : column_(column.column), skip_(column.headerDropped ? 1 : 0), limit_(limit) {
        for (std::size_t c = 0; c < column.headers.size(); ++c) {
            std::string label = Flat(TrimmedView(column.headers[c]));
            label = ReplaceAll(label, kColon, ":");
            label.resize(GbkCutLength(label, kLabelBytes));
            labels_.push_back(std::move(label));
        }
    }

    void Cell(int line, int column, std::string_view cell) override {
        if (row_ < skip_) {
            return;
        }
        line_ = line;
        const std::string_view value = TrimmedView(cell);
        counted_ += value.size();
        if (counted_ > limit_) {
            overflow = stopped = true;
            return;
        }
        // A later cell of the same place wins.
        if (column == column_) {
            current_ = value;
            return;
        }
        if (Label(column).empty() || value.empty()) {
            return;
        }
        auto at = std::find_if(fields_.begin(), fields_.end(),
                               [column](const auto& f) { return f.first >= column; });
        if (at != fields_.end() && at->first == column) {
            at->second = value;
        } else {
            fields_.emplace(at, column, std::string(value));
        }
    }
    void EndRow() override {
        ++row_;
        std::vector<std::pair<int, std::string>> fields;
        fields.swap(fields_);
        if (current_.empty()) {
            return;
        }
        std::string line = Flat(current_);
        current_.clear();
        for (const auto& [column, value] : fields) {
            line += '\t';
            line += Label(column);
            line += kColon;
            line += Flat(value);
            if (used_.size() <= static_cast<std::size_t>(column)) {
                used_.resize(static_cast<std::size_t>(column) + 1);
            }
            used_[static_cast<std::size_t>(column)] = true;
        }
        if (text.size() + 2 + line.size() > kMaxPartBytes) {
            overflow = stopped = true;
            return;
        }
        if (count > 0) {
            text += "\r\n";
        }
        text += line;
        ++count;
        // A workbook numbers its rows; a CSV file's records are its rows.
        rows.push_back(line_ > 0 ? line_ : static_cast<int>(row_));
    }

    // The labels of the columns kept after the names, in the sheet's order.
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        for (std::size_t c = 0; c < used_.size(); ++c) {
            if (used_[c]) {
                kept.push_back(Label(static_cast<int>(c)));
            }
        }
        return kept;
    }

    std::string text;
    std::size_t count = 0;
    std::vector<int> rows;
    bool overflow = false;

  private:
    static constexpr std::size_t kLabelBytes = 24;
    inline static const std::string kColon = "\xA3\xBA";             // ：
    inline static const std::string kSequence = "\xD0\xF2\xBA\xC5";  // 序号

    // One person is one line, and a TAB starts a column: neither may come from a cell.
    static std::string Flat(std::string_view cell) {
        std::string flat(cell);
        std::replace_if(
            flat.begin(), flat.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; },
            ' ');
        return flat;
    }
    // The header of a column, "第3列" where it has none; empty for a column left out.
    std::string Label(int column) const {
        const auto c = static_cast<std::size_t>(column);
        if (c < labels_.size() && labels_[c] == kSequence) {
            return std::string();
        }
        if (c < labels_.size() && !labels_[c].empty()) {
            return labels_[c];
        }
        return "\xB5\xDA" + std::to_string(column + 1) + "\xC1\xD0";  // 第…列
    }

    int column_;
    std::size_t skip_;
    std::size_t limit_;
    std::size_t row_ = 0;
    int line_ = 0;  // the workbook's number of the row being read
    std::size_t counted_ = 0;
    std::string current_;
    std::vector<std::pair<int, std::string>> fields_;
    std::vector<std::string> labels_;
    std::vector<bool> used_;
};

// ---- CSV ----------------------------------------------------------------------------

char GuessSeparator(std::string_view text) {
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    std::size_t counts[3] = {0, 0, 0};
    const char kCandidates[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : first) {
        if (c == '"') {
            quoted = !quoted;
        }
        for (int k = 0; k < 3 && !quoted; ++k) {
            counts[k] += c == kCandidates[k] ? 1 : 0;
        }
    }
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (counts[k] > counts[best]) {
            best = k;
        }
    }
    return kCandidates[best];
}

int OnlyBlankIsSpace(unsigned char c) {
    return c == ' ' ? 1 : 0;
}

// The line on which a quoted field opens that does not close where a field ends. libcsv
// forgives it by reading on, line breaks and all, to the next quote or the end of the text:
// the rest of the list would become one name. Quotes are read as libcsv reads them: one
// opens a field only after the blanks at its start; "" inside stands for a quote.
std::optional<int> UnclosedQuoteLine(std::string_view text, char separator) {
    const std::size_t n = text.size();
    int line = 1;
    std::size_t i = 0;
    // Steps over the line break at i (CRLF, CR or LF), counting it.
    auto lineBreak = [&] {
        i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
        ++line;
    };
    auto fieldEnds = [&] {
        return i == n || text[i] == separator || text[i] == '\r' || text[i] == '\n';
    };
    while (i < n) {
        while (i < n && text[i] == ' ') {
            ++i;
        }
        if (i < n && text[i] == '"') {
            const int opened = line;
            ++i;
            for (;;) {
                if (i == n) {
                    return opened;
                }
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    while (i < n && text[i] == ' ') {
                        ++i;
                    }
                    if (!fieldEnds()) {
                        return opened;
                    }
                    break;
                }
                if (text[i] == '\r' || text[i] == '\n') {
                    lineBreak();
                } else {
                    ++i;
                }
            }
        } else {
            while (!fieldEnds()) {
                ++i;
            }
        }
        if (i < n) {
            if (text[i] == separator) {
                ++i;
            } else {
                lineBreak();
            }
        }
    }
    return std::nullopt;
}

struct CsvReading {
    CellSink* sink;
    std::size_t maxCells;
    int column = 0;
    std::size_t cells = 0;
    bool tooLarge = false;

    void Count() {
        tooLarge = tooLarge || ++cells > maxCells;
        sink->stopped = sink->stopped || tooLarge;
    }
};

// Every field to the sink, empty ones too; false when there are more than `maxCells`.
bool ScanCsv(std::string_view text, char separator, CellSink& sink,
             std::size_t maxCells = kMaxCells) {
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        throw std::bad_alloc();
    }
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, OnlyBlankIsSpace);
    CsvReading reading{&sink, maxCells};
    auto onField = [](void* field, std::size_t size, void* data) {
        auto* r = static_cast<CsvReading*>(data);
        if (r->column < kMaxColumns && !r->sink->stopped) {
            r->Count();
            if (!r->sink->stopped) {
                r->sink->Cell(0, r->column,
                              std::string_view(static_cast<const char*>(field), size));
            }
        }
        r->column = std::min(r->column + 1, kMaxColumns);
    };
    auto onRow = [](int, void* data) {
        auto* r = static_cast<CsvReading*>(data);
        r->column = 0;
        if (!r->sink->stopped) {
            r->Count();
            if (!r->sink->stopped) {
                r->sink->EndRow();
            }
        }
    };
    for (std::size_t offset = 0; offset < text.size() && !sink.stopped; offset += kPieceBytes) {
        const std::string_view piece = text.substr(offset, kPieceBytes);
        csv_parse(&parser, piece.data(), piece.size(), onField, onRow, &reading);
    }
    if (!sink.stopped) {
        csv_fini(&parser, onField, onRow, &reading);
    }
    csv_free(&parser);
    return !reading.tooLarge;
}

// ---- XLSX ---------------------------------------------------------------------------

// libzip's functions, found when the first workbook is read; null when libzip cannot be
// opened.
struct ZipLibrary {
    decltype(&::zip_error_init) errorInit = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_open_from_source) openFromSource = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    decltype(&::zip_stat) stat = nullptr;
    decltype(&::zip_fopen) fopen = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
};

const ZipLibrary* Libzip() {
    static const ZipLibrary* const found = []() -> const ZipLibrary* {
        static ZipLibrary z;
        SharedLibrary library(LUCKYDRAW_ZIP_SONAME);
        library.Find(z.errorInit, "zip_error_init");
        library.Find(z.errorFini, "zip_error_fini");
        library.Find(z.sourceBufferCreate, "zip_source_buffer_create");
        library.Find(z.sourceFree, "zip_source_free");
        library.Find(z.openFromSource, "zip_open_from_source");
        library.Find(z.discard, "zip_discard");
        library.Find(z.statInit, "zip_stat_init");
        library.Find(z.stat, "zip_stat");
        library.Find(z.fopen, "zip_fopen");
        library.Find(z.fread, "zip_fread");
        library.Find(z.fclose, "zip_fclose");
        return library.Error().empty() ? &z : nullptr;
    }();
    return found;
}

// Only an archive that is open exists, so libzip was found.
struct ZipCloser {
    void operator()(zip_t* z) const { Libzip()->discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The name of an element or attribute without its namespace prefix.
std::string_view Local(const XML_Char* name) {
    std::string_view n(name);
    const std::size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

const XML_Char* Attribute(const XML_Char** attributes, std::string_view local) {
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (Local(attributes[i]) == local) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

enum class PartRead { Ok, Missing, TooLarge, Broken, Stopped };

// Runs expat over one part of the workbook as it inflates, a piece at a time: the part is
// never whole in memory, and its size is what it inflates to, not what the archive claims.
// Broken on malformed XML. Workbook parts need no document type, so one is refused
// outright (no entity expansion at all). Stopped when the handler set its `stopped`.
// What a part may inflate to: kMaxInflation times what it takes in the archive, at least
// kMaxPartBytes and never more than kMaxInflatedBytes. A sheet of a real list deflates about
// ten to one; a bomb, thousands to one.
std::size_t PartLimit(const zip_stat_t& st) {
    if ((st.valid & ZIP_STAT_COMP_SIZE) == 0) {
        return kMaxPartBytes;
    }
    return std::clamp(static_cast<std::size_t>(st.comp_size) * kMaxInflation, kMaxPartBytes,
                      kMaxInflatedBytes);
}

template <typename Handler>
PartRead ParsePart(zip_t* zip, const std::string& part, Handler& handler,
                   std::size_t* inflated = nullptr, std::size_t* limitOut = nullptr) {
    const ZipLibrary& z = *Libzip();  // the archive is open
    zip_stat_t st;
    z.statInit(&st);
    if (z.stat(zip, part.c_str(), 0, &st) != 0) {
        return PartRead::Missing;
    }
    const std::size_t limit = PartLimit(st);
    if (limitOut != nullptr) {
        *limitOut = limit;
    }
    if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > limit) {
        return PartRead::TooLarge;
    }
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(z.fopen(zip, part.c_str(), 0),
                                                                 z.fclose);
    if (!file) {
        return PartRead::Broken;
    }
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> owner(XML_ParserCreate(nullptr),
                                                                        XML_ParserFree);
    XML_Parser parser = owner.get();
    if (parser == nullptr) {
        throw std::bad_alloc();
    }
    struct Context {
        XML_Parser parser;
        Handler* handler;
    } context{parser, &handler};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* c = static_cast<Context*>(data);
            c->handler->Start(Local(name), attributes);
            if (c->handler->stopped) {
                XML_StopParser(c->parser, XML_FALSE);
            }
        },
        [](void* data, const XML_Char* name) {
            auto* c = static_cast<Context*>(data);
            c->handler->End(Local(name));
            if (c->handler->stopped) {
                XML_StopParser(c->parser, XML_FALSE);
            }
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        static_cast<Context*>(data)->handler->Text(
            std::string_view(s, static_cast<std::size_t>(len)));
    });
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            XML_StopParser(static_cast<Context*>(data)->parser, XML_FALSE);
        });
    PartRead result = PartRead::Ok;
    std::size_t total = 0;
    for (;;) {
        void* buffer = XML_GetBuffer(parser, static_cast<int>(kPieceBytes));
        if (buffer == nullptr) {
            throw std::bad_alloc();
        }
        const zip_int64_t n = z.fread(file.get(), buffer, kPieceBytes);
        if (n < 0) {
            result = PartRead::Broken;
            break;
        }
        total += static_cast<std::size_t>(n);
        if (total > limit || handler.tooLarge) {
            result = PartRead::TooLarge;
            break;
        }
        if (XML_ParseBuffer(parser, static_cast<int>(n), n == 0 ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            result = handler.stopped ? PartRead::Stopped : PartRead::Broken;
            break;
        }
        if (n == 0) {
            break;
        }
    }
    if (inflated != nullptr) {
        *inflated += total;
    }
    return result;
}

// xl/workbook.xml: the relationship id of the first sheet.
struct WorkbookHandler {
    std::string firstSheetId;
    bool sheet = false;
    bool stopped = false;
    bool tooLarge = false;
    void Start(std::string_view name, const XML_Char** attributes) {
        if (name == "sheet") {
            sheet = true;
            if (const XML_Char* id = Attribute(attributes, "id")) {
                firstSheetId = id;
            }
            stopped = true;  // the others are not read
        }
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/_rels/workbook.xml.rels: the part a relationship id points to.
struct RelationsHandler {
    std::string wanted;
    std::optional<std::string> target;
    bool stopped = false;
    bool tooLarge = false;
    void Start(std::string_view name, const XML_Char** attributes) {
        const XML_Char* id = Attribute(attributes, "Id");
        const XML_Char* to = Attribute(attributes, "Target");
        if (name == "Relationship" && id != nullptr && to != nullptr && wanted == id) {
            target = to;
            stopped = true;
        }
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// The texts of xl/sharedStrings.xml back to back in one string: a part of millions of
// empty texts costs four bytes for each, not a string object.
class SharedStrings {
  public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(pool_).substr(begin, ends_[i] - begin);
    }
    void Append(std::string_view s) { pool_.append(s); }
    std::size_t Bytes() const { return pool_.size(); }
    // A deque grows without copying what it holds.
    void EndText() { ends_.push_back(static_cast<std::uint32_t>(pool_.size())); }
    void Done() { pool_.shrink_to_fit(); }

  private:
    std::string pool_;
    std::deque<std::uint32_t> ends_;  // the texts are at most kMaxPartBytes
};

// Each <si>, its runs joined, phonetic hints left out.
struct SharedStringsHandler {
    SharedStrings* strings;
    bool inItem = false;
    bool inText = false;
    int phonetic = 0;
    bool stopped = false;
    bool tooLarge = false;  // the texts, kept whole, would pass kMaxPartBytes
    void Start(std::string_view name, const XML_Char**) {
        if (name == "si") {
            inItem = true;
        } else if (name == "t") {
            inText = true;
        } else if (name == "rPh") {
            ++phonetic;
        }
    }
    void End(std::string_view name) {
        if (name == "si" && inItem) {
            strings->EndText();
            inItem = false;
        } else if (name == "t") {
            inText = false;
        } else if (name == "rPh") {
            --phonetic;
        }
    }
    void Text(std::string_view s) {
        if (inItem && inText && phonetic == 0) {
            strings->Append(s);
            tooLarge = strings->Bytes() > kMaxPartBytes;
        }
    }
};

// "B7" gives column 1; -1 without letters.
int ColumnOf(std::string_view reference) {
    int column = 0;
    bool any = false;
    for (char c : reference) {
        if (c < 'A' || c > 'Z') {
            break;
        }
        any = true;
        column = column * 26 + (c - 'A' + 1);
        if (column > kMaxColumns) {
            return kMaxColumns;
        }
    }
    return any ? column - 1 : -1;
}

// A row's number as the workbook gives it; 0 when it gives none that makes sense.
int RowNumberOf(const XML_Char* r) {
    if (r == nullptr) {
        return 0;
    }
    char* end = nullptr;
    const long n = std::strtol(r, &end, 10);
    return end != r && *end == '\0' && n > 0 && n <= std::numeric_limits<int>::max() / 2
               ? static_cast<int>(n)
               : 0;
}

// A number as a spreadsheet shows it in a general cell: 1001, not 1001.0 or 1.001E3.
std::string NumberAsShown(const std::string& raw) {
    char* end = nullptr;
    const double v = std::strtod(raw.c_str(), &end);
    if (end == raw.c_str() || *end != '\0' || !std::isfinite(v)) {
        return raw;
    }
    char buffer[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.15g", v);
    }
    return buffer;
}

// The first sheet: its cells to a sink as they are read, shared texts by reference.
struct SheetHandler {
    const SharedStrings* shared = nullptr;
    CellSink* sink = nullptr;
    std::string root;
    std::string type;
    std::string value;
    std::string shown;
    int line = 0;
    int column = -1;
    int nextColumn = 0;
    bool inRow = false;
    bool inCell = false;
    bool inValue = false;
    std::size_t cells = 0;
    std::size_t maxCells = kMaxCells;
    std::size_t shownBytes = 0;
    SheetProblem problem = SheetProblem::None;
    bool stopped = false;
    bool tooLarge = false;

    void Fail(SheetProblem why) {
        problem = why;
        stopped = true;
    }
    void Start(std::string_view name, const XML_Char** attributes) {
        if (root.empty()) {
            root = name;
            if (root != "worksheet") {
                Fail(SheetProblem::NotAWorksheet);
            }
            return;
        }
        if (name == "row" || name == "c") {
            if (++cells > maxCells) {
                Fail(SheetProblem::TooManyCells);
                return;
            }
        }
        if (name == "row") {
            inRow = true;
            const int number = RowNumberOf(Attribute(attributes, "r"));
            line = number > 0 ? number : line + 1;
            nextColumn = 0;
        } else if (name == "c" && inRow) {
            inCell = true;
            const XML_Char* t = Attribute(attributes, "t");
            type = t != nullptr ? t : "n";
            const XML_Char* r = Attribute(attributes, "r");
            column = r != nullptr ? ColumnOf(r) : -1;
            if (column < 0) {
                column = nextColumn;
            }
            nextColumn = std::min(column + 1, kMaxColumns);
            value.clear();
        } else if (inCell && (name == "v" || name == "t")) {
            inValue = true;
        }
    }
    void End(std::string_view name) {
        if (name == "v" || name == "t") {
            inValue = false;
        } else if (name == "c" && inCell) {
            inCell = false;
            if (column >= kMaxColumns) {
                return;
            }
            const std::optional<std::string_view> text = Shown();
            if (!text) {
                Fail(SheetProblem::MissingText);
                return;
            }
            // A shared text counts every time it is used: a few long ones used over and over
            // would otherwise cost a pass over gigabytes.
            shownBytes += text->size();
            if (shownBytes > kMaxShownBytes) {
                Fail(SheetProblem::Inflated);
                return;
            }
            if (!text->empty()) {
                sink->Cell(line, column, *text);
                stopped = sink->stopped;
            }
        } else if (name == "row" && inRow) {
            inRow = false;
            sink->EndRow();
            stopped = sink->stopped;
        }
    }
    void Text(std::string_view s) {
        if (inValue) {
            value.append(s);
        }
    }
    // Nothing for a shared text the workbook does not have.
    std::optional<std::string_view> Shown() {
        if (type == "s") {
            if (value.empty()) {
                return std::string_view();
            }
            char* end = nullptr;
            const unsigned long long index = std::strtoull(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || value[0] == '-' ||
                index >= shared->size()) {
                return std::nullopt;
            }
            return (*shared)[static_cast<std::size_t>(index)];
        }
        if (type == "b") {
            return value == "1" ? "TRUE" : "FALSE";
        }
        if (type == "n") {
            shown = NumberAsShown(value);
            return std::string_view(shown);
        }
        return std::string_view(value);  // inlineStr, str (a formula's text), e (an error's text)
    }
};

// The part a relationship's target names: relative to the workbook's folder, or to the
// package with a leading slash. "." and ".." steps are taken; past the top is nothing.
std::optional<std::string> PartOf(std::string_view target) {
    std::vector<std::string_view> steps;
    if (target.empty() || target[0] != '/') {
        steps.push_back("xl");
    }
    while (!target.empty()) {
        const std::size_t slash = target.find('/');
        const std::string_view step = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (step == "..") {
            if (steps.empty()) {
                return std::nullopt;
            }
            steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
    }
    std::string part;
    for (const std::string_view step : steps) {
        part += part.empty() ? "" : "/";
        part += step;
    }
    return part;
}

constexpr const char* kWorkbookPart = "xl/workbook.xml";
constexpr const char* kRelationsPart = "xl/_rels/workbook.xml.rels";
constexpr const char* kSharedStringsPart = "xl/sharedStrings.xml";

// An open workbook with its first sheet found and its shared texts read.
class Workbook {
  public:
    // Problem None when the sheet can be read; `part` names a part too large.
    SheetProblem Open(std::string_view bytes, std::string& part) {
        const ZipLibrary* z = Libzip();
        if (z == nullptr) {
            return SheetProblem::NoZipLibrary;
        }
        zip_error_t error;
        z->errorInit(&error);
        zip_source_t* source = z->sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
        if (source == nullptr) {
            z->errorFini(&error);
            return SheetProblem::Unreadable;
        }
        zip_.reset(z->openFromSource(source, ZIP_RDONLY, &error));
        z->errorFini(&error);
        if (!zip_) {
            z->sourceFree(source);
            return SheetProblem::Unreadable;
        }
        auto failed = [&](PartRead read, const char* name) {
            if (read == PartRead::TooLarge) {
                part = name;
                return SheetProblem::PartTooLarge;
            }
            return SheetProblem::Unreadable;
        };

        // A bare archive of the sheet alone is read too; a workbook part that names its
        // first sheet must lead to it.
        sheetPart_ = "xl/worksheets/sheet1.xml";
        WorkbookHandler wb;
        const PartRead workbook = ParsePart(zip_.get(), kWorkbookPart, wb, &inflated_, &limit_);
        if (workbook != PartRead::Missing) {
            if (workbook != PartRead::Ok && workbook != PartRead::Stopped) {
                return failed(workbook, kWorkbookPart);
            }
            if (!wb.sheet || wb.firstSheetId.empty()) {
                return SheetProblem::Unreadable;
            }
            RelationsHandler rels;
            rels.wanted = wb.firstSheetId;
            const PartRead relations =
                ParsePart(zip_.get(), kRelationsPart, rels, &inflated_, &limit_);
            if (relations != PartRead::Ok && relations != PartRead::Stopped) {
                return failed(relations, kRelationsPart);
            }
            const std::optional<std::string> target =
                rels.target ? PartOf(*rels.target) : std::nullopt;
            if (!target) {
                return SheetProblem::Unreadable;
            }
            if (*target == kWorkbookPart || *target == kRelationsPart) {
                return SheetProblem::RelationLoop;
            }
            sheetPart_ = *target;
        }

        SharedStringsHandler handler{&shared_};
        const PartRead strings =
            ParsePart(zip_.get(), kSharedStringsPart, handler, &inflated_, &limit_);
        if (handler.tooLarge) {
            limit_ = kMaxPartBytes;
        }
        if (strings != PartRead::Ok && strings != PartRead::Missing) {
            return failed(strings, kSharedStringsPart);
        }
        shared_.Done();
        // The sheet's size, before anything is taken from it.
        zip_stat_t st;
        z->statInit(&st);
        if (z->stat(zip_.get(), sheetPart_.c_str(), 0, &st) != 0) {
            return SheetProblem::Unreadable;
        }
        if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > PartLimit(st)) {
            part = sheetPart_;
            limit_ = PartLimit(st);
            return SheetProblem::PartTooLarge;
        }
        return SheetProblem::None;
    }

    // The sheet's cells to the sink, once for each call.
    SheetProblem Scan(CellSink& sink, std::string& part, int& line,
                      std::size_t maxCells = kMaxCells) {
        SheetHandler handler;
        handler.shared = &shared_;
        handler.sink = &sink;
        handler.maxCells = maxCells;
        std::size_t inflated = 0;
        const PartRead read = ParsePart(zip_.get(), sheetPart_, handler, &inflated, &limit_);
        if (sheetBytes_ == 0) {
            sheetBytes_ = inflated;
        }
        if (handler.problem == SheetProblem::MissingText) {
            line = handler.line;
        }
        switch (read) {
            case PartRead::Ok:
                return handler.root == "worksheet" ? SheetProblem::None
                                                   : SheetProblem::NotAWorksheet;
            case PartRead::Stopped:
                return handler.problem;  // None when the sink stopped
            case PartRead::TooLarge:
                part = sheetPart_;
                return SheetProblem::PartTooLarge;
            case PartRead::Missing:
            case PartRead::Broken:
                break;
        }
        return SheetProblem::Unreadable;
    }

    // Every byte of text the workbook's parts inflated to, the sheet read once.
    std::size_t TextBytes() const { return inflated_ + sheetBytes_; }
    // What the part last read, or refused, might inflate to.
    std::size_t Limit() const { return limit_; }

  private:
    Zip zip_;
    std::string sheetPart_;
    SharedStrings shared_;
    std::size_t inflated_ = 0;
    std::size_t sheetBytes_ = 0;
    std::size_t limit_ = kMaxPartBytes;
};

// A workbook's UTF-8 cells as GBK to another sink; the first few characters GBK cannot
// hold are noted with their rows. Only `column` is converted, when one is given.
class GbkCells final : public CellSink {
  public:
    GbkCells(CellSink& to, std::vector<ForeignCharacter>& foreign, int column = -1)
        : to_(to), foreign_(foreign), column_(column) {}
    void Cell(int line, int column, std::string_view utf8) override {
        if (column_ >= 0 && column != column_) {
            return;
        }
        if (gbk_.capacity() > kPieceBytes) {
            std::string().swap(gbk_);  // not two long cells at once
        }
        if (!Utf8ToGbkReporting(utf8, gbk_, foreign_, line)) {
            stopped = foreign_.size() >= 5;
            return;
        }
        to_.Cell(line, column, gbk_);
        stopped = to_.stopped;
    }
    void EndRow() override {
        to_.EndRow();
        stopped = stopped || to_.stopped;
    }

  private:
    CellSink& to_;
    std::vector<ForeignCharacter>& foreign_;
    int column_;
    std::string gbk_;
};

}  // namespace

std::string_view TrimmedView(std::string_view gbk) {
    // One walk over the characters, so that a line of many blanks costs no more than its
    // length.
    std::size_t begin = gbk.size();
    std::size_t end = 0;
    for (std::size_t i = 0; i < gbk.size();) {
        const std::size_t blank = BlankAt(gbk, i);
        const std::size_t length = blank > 0 ? blank : GbkCharLength(gbk, i);
        if (blank == 0) {
            begin = std::min(begin, i);
            end = i + length;
        }
        i += length;
    }
    return begin < end ? gbk.substr(begin, end - begin) : std::string_view();
}

Table ReadCsv(std::string_view text, char* separator, bool* tooLarge) {
    const char sep = GuessSeparator(text);
    if (separator != nullptr) {
        *separator = sep;
    }
    TableSink sink;
    const bool read = ScanCsv(text, sep, sink) && !sink.tooLarge;
    if (tooLarge != nullptr) {
        *tooLarge = !read;
    }
    return read ? std::move(sink.table) : Table();
}

std::optional<Table> ReadXlsx(std::string_view bytes, bool* tooLarge) {
    Workbook book;
    std::string part;
    int line = 0;
    if (book.Open(bytes, part) != SheetProblem::None) {
        return std::nullopt;
    }
    TableSink sink;
    const SheetProblem problem = book.Scan(sink, part, line);
    if (problem == SheetProblem::TooManyCells || problem == SheetProblem::Inflated ||
        sink.tooLarge) {
        if (tooLarge != nullptr) {
            *tooLarge = true;
        }
        return std::nullopt;
    }
    if (problem != SheetProblem::None) {
        return std::nullopt;
    }
    return std::move(sink.table);
}

NameColumn PickNameColumn(const Table& table) {
    ColumnPicker picker;
    for (const auto& row : table) {
        for (std::size_t c = 0; c < row.size() && c < kMaxColumns; ++c) {
            picker.Cell(0, static_cast<int>(c), row[c]);
        }
        picker.EndRow();
    }
    NameColumn out = picker.Result();
    const auto column = static_cast<std::size_t>(out.column);
    for (std::size_t r = out.headerDropped ? 1 : 0; r < table.size(); ++r) {
        if (column < table[r].size()) {
            std::string cell = Trimmed(table[r][column]);
            if (!cell.empty()) {
                out.names.push_back(std::move(cell));
            }
        }
    }
    return out;
}

SheetNames NamesFromCsv(std::string_view gbk) {
    SheetNames out;
    out.separator = GuessSeparator(gbk);
    if (const std::optional<int> line = UnclosedQuoteLine(gbk, out.separator)) {
        out.problem = SheetProblem::UnclosedQuote;
        out.line = *line;
        return out;
    }
    ColumnPicker picker;
    if (!ScanCsv(gbk, out.separator, picker, kMaxListCells)) {
        out.problem = SheetProblem::TooManyCells;
        return out;
    }
    out.column = picker.Result();
    NameCollector names(out.column, std::numeric_limits<std::size_t>::max());
    ScanCsv(gbk, out.separator, names, kMaxListCells);
    if (names.overflow) {
        out.problem = SheetProblem::Inflated;
        return out;
    }
    out.text = std::move(names.text);
    out.count = names.count;
    out.kept = names.Kept();
    out.rows = std::move(names.rows);
    return out;
}

SheetNames NamesFromXlsx(std::string_view bytes) {
    SheetNames out;
    Workbook book;
    out.problem = book.Open(bytes, out.part);
    out.partLimit = book.Limit();
    if (out.problem != SheetProblem::None) {
        return out;
    }
    {
        // Every cell is converted on the first pass: a character GBK cannot hold is refused
        // wherever it stands, as in a text file. (The pass's last cell goes with it.)
        ColumnPicker picker;
        GbkCells all(picker, out.foreign);
        out.problem = book.Scan(all, out.part, out.line, kMaxListCells);
        out.partLimit = book.Limit();
        if (out.problem == SheetProblem::None && !out.foreign.empty()) {
            out.problem = SheetProblem::Foreign;
        }
        if (out.problem != SheetProblem::None) {
            return out;
        }
        out.column = picker.Result();
    }
    // A list longer than the workbook's own text comes from texts used over and over.
    NameCollector names(out.column, book.TextBytes());
    GbkCells cells(names, out.foreign);
    out.problem = book.Scan(cells, out.part, out.line, kMaxListCells);
    if (out.problem == SheetProblem::None && names.overflow) {
        out.problem = SheetProblem::Inflated;
    }
    if (out.problem == SheetProblem::None) {
        out.text = std::move(names.text);
        out.count = names.count;
        out.kept = names.Kept();
        out.rows = std::move(names.rows);
    }
    return out;
}

}  // namespace lottery
