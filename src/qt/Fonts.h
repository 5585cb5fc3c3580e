#pragma once
// The designed font faces and the ones this machine has: the Song-style face is drawn with a
// serif CJK face and the Hei-style face with a sans CJK face, both with real bold weights.
#include <QFont>
#include <QString>
#include <QStringList>
#include <string>

#include "platform/Model.h"

namespace lottery::qt {

inline constexpr const char* kSerifFamily = "Noto Serif CJK SC";
inline constexpr const char* kSansFamily = "Noto Sans CJK SC";

QString FamilyOf(const std::string& designedFace);
// The designed font; `base` when none is designed.
QFont FontOf(const Font& font, const QFont& base);
// A sans font of the given pixel height, for texts without a designed font.
QFont SansFont(int pixelHeight, bool bold);

}  // namespace lottery::qt
