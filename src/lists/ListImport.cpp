#include "lists/ListImport.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "lists/Spreadsheet.h"
#include "lists/TextDecode.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

ImportedList Refused(std::string_view why) {
    ImportedList out;
    out.refusal = Utf8ToGbk(why);
    return out;
}

// "U+1F600": a character GBK cannot hold cannot be shown in a GBK message either.
std::string CodePoint(std::string_view utf8) {
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    unsigned int cp = n == 0   ? 0
                      : n == 1 ? b[0]
                      : n == 2 ? ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu)
                      : n == 3 ? ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu)
                               : ((b[0] & 0x07u) << 18) | ((b[1] & 0x3Fu) << 12) |
                                     ((b[2] & 0x3Fu) << 6) | (b[3] & 0x3Fu);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", cp);
    return text;
}

std::string DescribeForeign(const std::vector<ForeignCharacter>& foreign) {
    std::string out = "名单里有 GBK 无法保存的字符，无法导入：\r\n"_gbk;
    for (const ForeignCharacter& f : foreign) {
        out +=
            "· 第"_gbk + NumberToText(f.line) + "行："_gbk +
            (f.character == "?" ? "无效的 UTF-8 字节"_gbk : "字符 "_gbk + CodePoint(f.character)) +
            "\r\n";
    }
    out += "请把这些字符改成常用汉字或删去后再导入。名单没有改动。"_gbk;
    return out;
}

std::string JoinCrlf(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        out += lines[i];
    }
    return out;
}

const char* SeparatorName(char separator) {
    switch (separator) {
        case ';':
            return "分号";
        case '\t':
            return "制表符";
        default:
            return "逗号";
    }
}

// The name column of a spreadsheet as the list, and what was taken from where.
ImportedList FromTable(const Table& gbkTable, const std::string& what) {
    NameColumn column = PickNameColumn(gbkTable);
    for (std::string& name : column.names) {
        // A quoted cell may hold a line break: one person is one line.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    }
    ImportedList out;
    out.ok = true;
    out.text = JoinCrlf(column.names);
    std::string from = what + "的第 " + std::to_string(column.column + 1) + " 列";
    out.changes = Utf8ToGbk(from) +
                  (column.headerDropped ? "“"_gbk + column.header + "”"_gbk : std::string()) +
                  "读取了 "_gbk + NumberToText(static_cast<long long>(column.names.size())) +
                  " 人"_gbk + (column.headerDropped ? "，表头行已略去"_gbk : std::string()) +
                  "。\r\n"_gbk;
    return out;
}

const char* const kTooLarge =
    "这个表格太大（超过两百万个单元格），不像是一份名单，没有导入。名单没有改动。";

ImportedList FromWorkbook(std::string_view bytes) {
    bool tooLarge = false;
    const auto table = ReadXlsx(bytes, &tooLarge);
    if (tooLarge) {
        return Refused(kTooLarge);
    }
    if (!table) {
        return Refused(
            "这个 Excel 文件无法读取：它可能已损坏，或不是 .xlsx 格式（旧的 .xls 请先另存为 .xlsx "
            "或 CSV）。名单没有改动。");
    }
    Table gbk(table->size());
    std::vector<ForeignCharacter> foreign;
    for (std::size_t r = 0; r < table->size(); ++r) {
        for (const std::string& cell : (*table)[r]) {
            std::string converted;
            if (!Utf8ToGbkReporting(cell, converted, foreign, static_cast<int>(r) + 1)) {
                if (foreign.size() >= 5) {
                    break;
                }
            }
            gbk[r].push_back(std::move(converted));
        }
    }
    if (!foreign.empty()) {
        ImportedList out;
        out.refusal = DescribeForeign(foreign);
        return out;
    }
    return FromTable(gbk, "Excel 表格（第一个工作表）");
}

}  // namespace

namespace {

ImportedList ImportListOrThrow(std::string_view bytes, std::string_view fileName) {
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
        return FromWorkbook(bytes);
    }
    const DecodedText decoded = DecodeText(bytes);
    if (decoded.status == DecodedText::Status::NotText) {
        return Refused(
            "这个文件不是文本文件（里面有二进制数据），无法作为名单导入。名单没有改动。");
    }
    if (decoded.status == DecodedText::Status::Foreign) {
        ImportedList out;
        out.refusal = DescribeForeign(decoded.foreign);
        return out;
    }

    std::string changes;
    if (decoded.encoding != TextEncoding::Gbk) {
        changes += "文件是 "_gbk + Utf8ToGbk(EncodingName(decoded.encoding)) +
                   " 编码，已转换为 GBK。\r\n"_gbk;
    }

    if (EndsWithNoCase(fileName, ".csv")) {
        char separator = ',';
        bool tooLarge = false;
        const Table table = ReadCsv(decoded.gbk, &separator, &tooLarge);
        if (tooLarge) {
            return Refused(kTooLarge);
        }
        ImportedList out =
            FromTable(table, std::string("CSV 表格（") + SeparatorName(separator) + "分隔）");
        out.changes = changes + out.changes;
        return out;
    }

    ImportedList out;
    out.ok = true;
    out.text = WithCrlf(decoded.gbk);
    if (out.text != decoded.gbk) {
        changes += "换行已统一为 CRLF（Windows 格式），每行一人。\r\n"_gbk;
    }
    out.changes = std::move(changes);
    return out;
}

}  // namespace

ImportedList ImportList(std::string_view bytes, std::string_view fileName) {
    try {
        return ImportListOrThrow(bytes, fileName);
    } catch (const std::bad_alloc&) {
        return Refused("这个文件太大，内存不够，无法导入。名单没有改动。");
    }
}

}  // namespace lottery
