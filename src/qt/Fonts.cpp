/*
 * Maps designed face names to installed families and builds fonts from the designed font records.
 */
#include "qt/Fonts.h"

#include <algorithm>

namespace lottery::qt {

QString FamilyOf(const std::string& designedFace) {
    // Song-style faces go to the serif family, Hei-style faces and no face to the sans family; any
    // other name passes through.
    if (designedFace == "宋体" || designedFace == "新宋体" || designedFace == "仿宋") {
        return QString::fromLatin1(kSerifFamily);
    }
    if (designedFace == "黑体" || designedFace == "微软雅黑" || designedFace.empty()) {
        return QString::fromLatin1(kSansFamily);
    }
    return QString::fromStdString(designedFace);
}

QFont FontOf(const Font& font, const QFont& base) {
    if (font.face.empty() && font.pixelHeight <= 0) {
        return base;
    }
    QFont f = base;
    if (!font.face.empty()) {
        // The sans family follows as a fallback for a face the machine lacks.
        f.setFamilies(QStringList{FamilyOf(font.face), QString::fromLatin1(kSansFamily)});
    }
    if (font.pixelHeight > 0) {
        f.setPixelSize(font.pixelHeight);
    }
    // The weight is always set here, so a bold base becomes normal unless the design asks for
    // bold.
    f.setWeight(font.bold ? QFont::Bold : QFont::Normal);
    return f;
}

QFont SansFont(int pixelHeight, bool bold) {
    QFont f(QString::fromLatin1(kSansFamily));
    f.setPixelSize(std::max(pixelHeight, 1));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

}  // namespace lottery::qt
