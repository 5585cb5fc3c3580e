#include "lists/Spreadsheet.h"

#include <csv.h>
#include <expat.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/Gbk.h"

namespace lottery {

namespace {

// Cells beyond this column are not read: names stand in the first columns, and a stray
// cell at column XFD must not make every row sixteen thousand cells long.
constexpr int kMaxColumns = 256;
// A workbook part larger than this is refused rather than inflated into memory.
constexpr zip_uint64_t kMaxPartBytes = 64u * 1024u * 1024u;
// Cells a table may hold, empty places included: far beyond any list of people, far below
// what a small crafted file could otherwise make the program allocate.
constexpr std::size_t kMaxCells = 2u * 1024u * 1024u;

// ---- CSV ----------------------------------------------------------------------------

struct CsvBuilder {
    Table table;
    std::vector<std::string> row;
    std::size_t cells = 0;
    bool tooLarge = false;
};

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

// ---- XLSX ---------------------------------------------------------------------------

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

std::optional<std::string> ReadPart(zip_t* zip, const std::string& name) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name.c_str(), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
        st.size > kMaxPartBytes) {
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t n = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
        return std::nullopt;
    }
    return bytes;
}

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

// Runs expat over one part with a handler object; false on malformed XML. Workbook parts
// need no document type, so one is refused outright (no entity expansion at all).
template <typename Handler>
bool ParseXml(std::string_view xml, Handler& handler) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        return false;
    }
    struct Context {
        XML_Parser parser;
        Handler* handler;
    } context{parser, &handler};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            static_cast<Context*>(data)->handler->Start(Local(name), attributes);
        },
        [](void* data, const XML_Char* name) {
            static_cast<Context*>(data)->handler->End(Local(name));
        });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        static_cast<Context*>(data)->handler->Text(
            std::string_view(s, static_cast<std::size_t>(len)));
    });
    XML_SetStartDoctypeDeclHandler(
        parser, [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            XML_StopParser(static_cast<Context*>(data)->parser, XML_FALSE);
        });
    bool ok = true;
    std::size_t offset = 0;
    // expat takes int lengths: feed large parts in pieces.
    do {
        const std::size_t piece = std::min<std::size_t>(xml.size() - offset, 1u << 24);
        const bool last = offset + piece == xml.size();
        if (XML_Parse(parser, xml.data() + offset, static_cast<int>(piece),
                      last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += piece;
    } while (offset < xml.size());
    XML_ParserFree(parser);
    return ok;
}

// xl/workbook.xml: the relationship id of the first sheet.
struct WorkbookHandler {
    std::string firstSheetId;
    void Start(std::string_view name, const XML_Char** attributes) {
        if (name == "sheet" && firstSheetId.empty()) {
            if (const XML_Char* id = Attribute(attributes, "id")) {
                firstSheetId = id;
            }
        }
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/_rels/workbook.xml.rels: the part a relationship id points to.
struct RelationsHandler {
    std::string wanted;
    std::string target;
    void Start(std::string_view name, const XML_Char** attributes) {
        const XML_Char* id = Attribute(attributes, "Id");
        const XML_Char* to = Attribute(attributes, "Target");
        if (name == "Relationship" && id != nullptr && to != nullptr && wanted == id) {
            target = to;
        }
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/sharedStrings.xml: each <si>, its runs joined, phonetic hints left out.
struct SharedStringsHandler {
    std::vector<std::string> strings;
    std::string current;
    bool inText = false;
    int phonetic = 0;
    void Start(std::string_view name, const XML_Char**) {
        if (name == "si") {
            current.clear();
        } else if (name == "t") {
            inText = true;
        } else if (name == "rPh") {
            ++phonetic;
        }
    }
    void End(std::string_view name) {
        if (name == "si") {
            strings.push_back(std::move(current));
            current.clear();
        } else if (name == "t") {
            inText = false;
        } else if (name == "rPh") {
            --phonetic;
        }
    }
    void Text(std::string_view s) {
        if (inText && phonetic == 0) {
            current.append(s);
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

struct SheetHandler {
    const std::vector<std::string>* shared = nullptr;
    Table table;
    std::string type;
    std::string value;
    int column = -1;
    int nextColumn = 0;
    bool inValue = false;
    bool inCell = false;
    std::size_t cells = 0;
    std::size_t bytes = 0;
    bool tooLarge = false;

    void Start(std::string_view name, const XML_Char** attributes) {
        if (name == "row") {
            if (++cells > kMaxCells) {
                tooLarge = true;
                return;
            }
            table.emplace_back();
            nextColumn = 0;
        } else if (name == "c" && !table.empty()) {
            inCell = true;
            const XML_Char* t = Attribute(attributes, "t");
            type = t != nullptr ? t : "n";
            const XML_Char* r = Attribute(attributes, "r");
            column = r != nullptr ? ColumnOf(r) : -1;
            if (column < 0) {
                column = nextColumn;
            }
            nextColumn = column + 1;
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
            std::string shown = Shown();
            bytes += shown.size();  // a shared string counts every time it is used
            tooLarge = tooLarge || bytes > kMaxPartBytes;
            if (column < kMaxColumns && !shown.empty() && !tooLarge) {
                auto& row = table.back();
                const auto need = static_cast<std::size_t>(column) + 1;
                if (row.size() < need) {
                    cells += need - row.size();
                    tooLarge = cells > kMaxCells;
                    if (tooLarge) {
                        return;
                    }
                    row.resize(need);
                }
                row[need - 1] = std::move(shown);
            }
        }
    }
    void Text(std::string_view s) {
        if (inValue) {
            value.append(s);
        }
    }
    std::string Shown() const {
        if (type == "s") {
            char* end = nullptr;
            const long index = std::strtol(value.c_str(), &end, 10);
            if (end != value.c_str() && index >= 0 &&
                static_cast<std::size_t>(index) < shared->size()) {
                return (*shared)[static_cast<std::size_t>(index)];
            }
            return {};
        }
        if (type == "b") {
            return value == "1" ? "TRUE" : "FALSE";
        }
        if (type == "n") {
            return NumberAsShown(value);
        }
        return value;  // inlineStr, str (a formula's text), e (an error's text)
    }
};

// ---- Name column --------------------------------------------------------------------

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

bool IsNameHeader(const std::string& cell) {
    static const std::string kXingming = Utf8ToGbk("姓名");
    static const std::string kMingzi = Utf8ToGbk("名字");
    if (cell == kXingming || cell == kMingzi) {
        return true;
    }
    if (cell.size() != 4) {
        return false;
    }
    std::string lower = cell;
    for (char& c : lower) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return lower == "name";
}

std::string CellAt(const std::vector<std::string>& row, std::size_t column) {
    return column < row.size() ? Trimmed(row[column]) : std::string();
}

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
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) {
        return {};
    }
    csv_set_delim(&parser, static_cast<unsigned char>(sep));
    csv_set_space_func(&parser, OnlyBlankIsSpace);
    CsvBuilder builder;
    auto onField = [](void* field, std::size_t size, void* data) {
        auto* b = static_cast<CsvBuilder*>(data);
        if (b->row.size() < kMaxColumns && !b->tooLarge) {
            b->tooLarge = ++b->cells > kMaxCells;
            b->row.emplace_back(static_cast<const char*>(field), size);
        }
    };
    auto onRow = [](int, void* data) {
        auto* b = static_cast<CsvBuilder*>(data);
        b->tooLarge = b->tooLarge || ++b->cells > kMaxCells;
        if (!b->tooLarge) {
            b->table.push_back(std::move(b->row));
        }
        b->row.clear();
    };
    csv_parse(&parser, text.data(), text.size(), onField, onRow, &builder);
    csv_fini(&parser, onField, onRow, &builder);
    csv_free(&parser);
    if (tooLarge != nullptr) {
        *tooLarge = builder.tooLarge;
    }
    return builder.tooLarge ? Table() : std::move(builder.table);
}

std::optional<Table> ReadXlsx(std::string_view bytes, bool* tooLarge) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    Zip zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        return std::nullopt;
    }

    std::string sheetPart = "xl/worksheets/sheet1.xml";
    const auto workbook = ReadPart(zip.get(), "xl/workbook.xml");
    const auto relations = ReadPart(zip.get(), "xl/_rels/workbook.xml.rels");
    if (workbook && relations) {
        WorkbookHandler wb;
        RelationsHandler rels;
        if (ParseXml(*workbook, wb) && !wb.firstSheetId.empty()) {
            rels.wanted = wb.firstSheetId;
            if (ParseXml(*relations, rels) && !rels.target.empty()) {
                sheetPart = rels.target[0] == '/' ? rels.target.substr(1) : "xl/" + rels.target;
            }
        }
    }

    SharedStringsHandler strings;
    if (const auto shared = ReadPart(zip.get(), "xl/sharedStrings.xml")) {
        if (!ParseXml(*shared, strings)) {
            return std::nullopt;
        }
    }
    const auto sheet = ReadPart(zip.get(), sheetPart);
    if (!sheet) {
        return std::nullopt;
    }
    SheetHandler handler;
    handler.shared = &strings.strings;
    if (!ParseXml(*sheet, handler)) {
        return std::nullopt;
    }
    if (handler.tooLarge) {
        if (tooLarge != nullptr) {
            *tooLarge = true;
        }
        return std::nullopt;
    }
    return std::move(handler.table);
}

NameColumn PickNameColumn(const Table& table) {
    NameColumn out;
    if (table.empty()) {
        return out;
    }
    std::size_t width = 0;
    for (const auto& row : table) {
        width = std::max(width, row.size());
    }

    std::optional<std::size_t> headed;
    for (std::size_t c = 0; c < table[0].size() && !headed; ++c) {
        if (IsNameHeader(CellAt(table[0], c))) {
            headed = c;
        }
    }

    // Without a known heading: a first row with words above a column of numbers (工号,
    // 1001, 1002 …) is a header row too.
    const std::size_t dataFrom = table.size() > 1 ? 1 : 0;
    std::optional<std::size_t> firstText;
    bool header = headed.has_value();
    for (std::size_t c = 0; c < width; ++c) {
        bool anyText = false;
        bool anyNumber = false;
        for (std::size_t r = dataFrom; r < table.size(); ++r) {
            const std::string cell = CellAt(table[r], c);
            if (!cell.empty()) {
                (IsNumber(cell) ? anyNumber : anyText) = true;
            }
        }
        if (anyText && !firstText) {
            firstText = c;
        }
        const std::string top = CellAt(table[0], c);
        if (dataFrom == 1 && anyNumber && !anyText && !top.empty() && !IsNumber(top)) {
            header = true;
        }
    }

    const std::size_t column = headed ? *headed : firstText.value_or(0);
    out.column = static_cast<int>(column);
    out.headerDropped = header;
    if (header) {
        out.header = CellAt(table[0], column);
    }
    for (std::size_t r = header ? 1 : 0; r < table.size(); ++r) {
        std::string cell = CellAt(table[r], column);
        if (!cell.empty()) {
            out.names.push_back(std::move(cell));
        }
    }
    return out;
}

}  // namespace lottery
