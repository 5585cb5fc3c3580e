#pragma once
// The model's texts are GBK bytes; Qt's are UTF-16. These are the only crossings.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace lottery::qt {

QString FromGbk(std::string_view gbk);
// For drawing and edit boxes: line breaks "\r\n" become "\n".
QString DisplayText(std::string_view gbk);
// Back to GBK; nullopt when a character has no GBK code.
std::optional<std::string> ToGbk(const QString& text);
// Characters of text that GBK cannot hold, each once, in order of appearance.
QString ForeignCharacters(const QString& text);
// text without the characters of `which` (as ForeignCharacters lists them).
QString WithoutCharacters(const QString& text, const QString& which);
// The GBK length in bytes of text that GBK can hold.
int GbkLength(const QString& text);

}  // namespace lottery::qt
