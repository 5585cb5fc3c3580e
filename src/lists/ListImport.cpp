/*
 * Turns the bytes of a chosen list file into an ImportedList. A zip signature sends them to the
 * xlsx reader; anything else is decoded to GBK, then read as CSV when the name ends in ".csv", or
 * else taken whole as plain text. Spreadsheet results pass through FromSheet, which maps each
 * SheetProblem to a GBK refusal or builds the list with a note of what it took. Notes from
 * decoding are put in front of that note. Nobody marks refusals where the file named no one, and
 * ImportList turns running out of memory into a refusal instead of an exception.
 */
#include "lists/ListImport.h"

#include <cstdio>
#include <new>

#include "lists/Spreadsheet.h"
#include "lists/TextDecode.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Only s is lowered, so suffix must be given in lower case, as ".csv" is.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (AsciiLower(s[s.size() - suffix.size() + i]) != suffix[i]) {
            return false;
        }
    }
    return true;
}

// The reason is given in UTF-8 and stored converted to GBK.
ImportedList Refused(std::string_view why) {
    ImportedList out;
    out.refusal = Utf8ToGbk(why);
    return out;
}

// "U+1F600": a character GBK cannot hold cannot be shown in a GBK message either.
std::string CodePoint(std::string_view utf8) {
    // Decodes by sequence length: the two bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9, shown as
    // "U+00E9".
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

// A character of "?" marks an invalid UTF-8 byte. The message is built in GBK from pieces already
// converted, so it does not go through Refused.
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

// Any separator other than a semicolon or a tab is named as a comma.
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

// Refused because the file names no one: the list in hand is worth more than an empty one.
ImportedList Nobody(std::string_view why) {
    ImportedList out = Refused(why);
    out.nobody = true;
    return out;
}

const char* const kTooLarge =
    "这个表格太大（超过三千万个单元格），不像是一份名单，没有导入。名单没有改动。";

// The list of a spreadsheet's name column, what was taken from where; or why not. Only a
// workbook has other sheets the list may stand on.
ImportedList FromSheet(SheetNames sheet, const std::string& what, bool workbook) {
    // Formatted before the switch because both the MissingText and UnclosedQuote messages use it.
    const std::string line = NumberToText(sheet.line);
    switch (sheet.problem) {
        case SheetProblem::None:
            break;
        case SheetProblem::Unreadable:
            return Refused(
                "这个 Excel 文件无法读取：它可能已损坏，或不是 .xlsx 格式（旧的 .xls 请先另存为 "
                ".xlsx 或 CSV）。名单没有改动。");
        case SheetProblem::NoZipLibrary:
            return Refused(
                "读取 Excel 文件要用的程序库 libzip 无法加载：请重新安装本程序，重新启动后再导入，"
                "或把名单另存为 CSV 或文本文件。名单没有改动。");
        case SheetProblem::PartTooLarge:
            // partLimit >> 20 turns bytes into whole megabytes: 67,108,864 gives 64.
            return Refused("这个 Excel 文件里的 " + sheet.part + " 解压后超过 " +
                           NumberToText(static_cast<long long>(sheet.partLimit >> 20)) +
                           "MB，只读一部分会漏掉名单里的人，没有导入。名单没有改动。");
        case SheetProblem::RelationLoop:
            return Refused(
                "这个 Excel 文件已损坏：第一个工作表的引用指回了工作簿自身（循环引用），"
                "读不到名单，没有导入。名单没有改动。");
        case SheetProblem::NotAWorksheet:
            return Refused(
                "这个 Excel 文件的第一个工作表不是普通的表格（可能是图表），读不到名单，没有导入。"
                "请把名单放在第一个工作表后再导入。名单没有改动。");
        case SheetProblem::TooManyCells:
            return Refused(kTooLarge);
        case SheetProblem::MissingText:
            return Refused("这个 Excel 文件已损坏：第" + line +
                           "行有单元格引用了文件里没有的文字，没有导入。请用 Excel "
                           "打开后另存一次再导入。名单没有改动。");
        case SheetProblem::Foreign: {
            ImportedList out;
            out.refusal = DescribeForeign(sheet.foreign);
            return out;
        }
        case SheetProblem::UnclosedQuote:
            return Refused("CSV 文件第" + line +
                           "行的引号没有配对：从这个引号起，后面各行都会并进同一个名字，没有导入。"
                           "请在这一行补上或删去引号后再导入。名单没有改动。");
        case SheetProblem::Inflated:
            if (!workbook) {
                return Refused(
                    "这个 CSV 表格整理成名单后超过 64MB，不像是一份名单，没有导入。名单没有改动。");
            }
            return Refused(
                "这个 Excel 文件里的文字被大量重复引用，展开后远大于文件本身，不像是一份名单，"
                "没有导入。名单没有改动。");
    }
    // A readable sheet that yielded no one becomes a Nobody refusal; the hint about other sheets
    // is added only for a workbook.
    if (sheet.count == 0) {
        return Nobody(what + "里没有读到任何人（它是空的，或只有表头）。" +
                      (workbook ? "如果名单在别的工作表里，请把它移到第一个工作表再导入。" : "") +
                      "名单没有改动。");
    }
    const NameColumn& column = sheet.column;
    ImportedList out;
    out.ok = true;
    out.text = std::move(sheet.text);
    out.rows = std::move(sheet.rows);
    // column.column counts from 0, so the first column is shown as column 1.
    std::string from = what + "的第 " + std::to_string(column.column + 1) + " 列";
    // The header is quoted and its dropping noted only when the column's header row was left out.
    out.changes = Utf8ToGbk(from) +
                  (column.headerDropped ? "“"_gbk + column.header + "”"_gbk : std::string()) +
                  "读取了 "_gbk + NumberToText(static_cast<long long>(sheet.count)) + " 人"_gbk +
                  (column.headerDropped ? "，表头行已略去"_gbk : std::string()) + "。\r\n"_gbk;
    if (!sheet.kept.empty()) {
        std::string kept;
        for (const std::string& header : sheet.kept) {
            kept += "“"_gbk + header + "”"_gbk;
        }
        out.changes +=
            "其他各列 "_gbk + kept + " 也保留下来，跟在每人的姓名后面（以制表符隔开）。\r\n"_gbk;
    }
    return out;
}

// Whether any line of the text has more than blanks on it.
bool AnyoneIn(std::string_view gbk) {
    std::size_t begin = 0;
    while (begin < gbk.size()) {
        std::size_t end = gbk.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            end = gbk.size();
        }
        if (!TrimmedView(gbk.substr(begin, end - begin)).empty()) {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

}  // namespace

namespace {

ImportedList ImportListOrThrow(std::string_view bytes, std::string_view fileName) {
    // Zip archives start with the local-file-header signature "PK\3\4", which is how xlsx files
    // are recognised whatever their name.
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
        return FromSheet(NamesFromXlsx(bytes), "Excel 表格（第一个工作表）", true);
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
    // A conversion note is recorded for every source encoding other than GBK.
    if (decoded.encoding != TextEncoding::Gbk) {
        changes += "文件是 "_gbk + Utf8ToGbk(EncodingName(decoded.encoding)) +
                   " 编码，已转换为 GBK。\r\n"_gbk;
    }

    if (EndsWithNoCase(fileName, ".csv")) {
        SheetNames sheet = NamesFromCsv(decoded.gbk);
        const char separator = sheet.separator;
        ImportedList out =
            FromSheet(std::move(sheet),
                      std::string("CSV 表格（") + SeparatorName(separator) + "分隔）", false);
        // For CSV the conversion note is kept only when the import succeeded; a refusal's text
        // stands alone.
        if (out.ok) {
            out.changes = changes + out.changes;
        }
        return out;
    }
    // Plain text needs at least one line with more than blanks on it.
    if (!AnyoneIn(decoded.gbk)) {
        return Nobody("文件里没有任何人（它是空的，或只有空行）。名单没有改动。");
    }

    ImportedList out;
    out.ok = true;
    out.text = WithCrlf(decoded.gbk);
    // The line-ending note is added only when WithCrlf changed the text.
    if (out.text != decoded.gbk) {
        changes += "换行符已统一为 Windows 格式（CRLF）。\r\n"_gbk;
    }
    out.changes = std::move(changes);
    return out;
}

}  // namespace

// Only std::bad_alloc becomes a refusal; any other exception leaves this function.
ImportedList ImportList(std::string_view bytes, std::string_view fileName) {
    try {
        return ImportListOrThrow(bytes, fileName);
    } catch (const std::bad_alloc&) {
        return Refused("这个文件太大，内存不够，无法导入。名单没有改动。");
    }
}

}  // namespace lottery
