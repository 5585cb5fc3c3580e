/*
 * Turns a dialog filter written as alternating descriptions and patterns into Qt name filters:
 * NameFilters splits on '|' and takes the parts two at a time, and Patterns rewrites each pattern
 * part as space-separated globs.
 */
#include "qt/FileFilter.h"

#include <QRegularExpression>

namespace lottery::qt {

namespace {

// "（*.txt）", "*.jpg;*.jpeg", ".wav" -> "*.txt", "*.jpg *.jpeg", "*.wav".
QString Patterns(QString text) {
    static const QRegularExpression kNoise(QStringLiteral("[()（）\\s]"));
    static const QRegularExpression kSeparators(QStringLiteral("[;,；，]"));
    text.replace(QChar(0xFF0A), QLatin1Char('*'));  // full-width asterisk
    text.replace(QChar(0xFF0E), QLatin1Char('.'));  // full-width full stop
    text.remove(kNoise);
    QStringList patterns;
    for (QString p : text.split(kSeparators, Qt::SkipEmptyParts)) {
        if (p.startsWith(QLatin1Char('.'))) {
            p.prepend(QLatin1Char('*'));
        }
        patterns << p;
    }
    // A pattern part left with nothing, such as "（）", matches every file rather than none.
    return patterns.isEmpty() ? QStringLiteral("*") : patterns.join(QLatin1Char(' '));
}

}  // namespace

QStringList NameFilters(const QString& filter) {
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // A lone entry names both what it is and what it matches.
        const QString patterns = Patterns(i + 1 < parts.size() ? parts.at(i + 1) : description);
        // A trailing entry with no text, as after a final '|', adds no filter; an empty
        // description before a pattern still adds one, labelled by its patterns.
        if (description.isEmpty() && i + 1 >= parts.size()) {
            continue;
        }
        // A lone ".wav" gives the description ".wav" and the patterns "*.wav", so ".wav (*.wav)".
        filters << (description.isEmpty() ? patterns : description) + QStringLiteral(" (") +
                       patterns + QLatin1Char(')');
    }
    // An empty filter string splits into one empty part, which is skipped, so the dialog still
    // gets one filter that shows everything.
    if (filters.isEmpty()) {
        filters << QStringLiteral("* (*)");
    }
    return filters;
}

}  // namespace lottery::qt
