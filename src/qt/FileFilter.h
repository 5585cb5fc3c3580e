#pragma once
// File dialog filters as the designs write them, "description|pattern|description|pattern",
// turned into Qt's name filters "description (pattern ...)". A lone entry such as ".wav"
// means that extension; patterns in full-width brackets, as in "（*.txt）", still filter.
#include <QString>
#include <QStringList>

namespace lottery::qt {

QStringList NameFilters(const QString& filter);

}  // namespace lottery::qt
