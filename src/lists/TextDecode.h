#pragma once
// Text files as people have them: GBK, UTF-8 with or without a byte-order mark, UTF-16 with
// one. Everything becomes GBK; what GBK cannot hold is reported, not replaced. No widgets.
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

enum class TextEncoding { Gbk, Utf8, Utf8Bom, Utf16Le, Utf16Be };

// A character GBK cannot hold (UTF-8) and the 1-based line it stands on.
struct ForeignCharacter {
    int line;
    std::string character;
};

struct DecodedText {
    enum class Status { Ok, NotText, Foreign } status = Status::Ok;
    TextEncoding encoding = TextEncoding::Gbk;
    std::string gbk;                        // line ends as the file has them
    std::vector<ForeignCharacter> foreign;  // the first few, when refused for them
};

// A byte-order mark decides; without one, valid UTF-8 that is not plain ASCII is UTF-8 and
// anything else GBK, taken byte for byte. Zero bytes outside UTF-16 mean a binary file.
DecodedText DecodeText(std::string_view bytes);

// UTF-8 to GBK, or the first few characters (with their lines) that GBK cannot hold.
bool Utf8ToGbkReporting(std::string_view utf8, std::string& gbk,
                        std::vector<ForeignCharacter>& foreign, int firstLine = 1);

// "UTF-8", "UTF-16 LE" …, as the operator is told (UTF-8).
const char* EncodingName(TextEncoding encoding);

}  // namespace lottery
