/*
 * Decides what an edit keeps when it would add characters GBK cannot hold or pass a byte limit.
 * AdmitEdit finds the inserted span from the common prefix and suffix of the old and new texts,
 * drops foreign characters from it and trims it to fit, leaving the unchanged parts as they were;
 * ShowRefusal reports the outcome beside the box.
 */
#include "qt/GbkInput.h"

#include <QApplication>
#include <QToolTip>
#include <algorithm>

#include "qt/QtText.h"

namespace lottery::qt {

namespace {

bool IsSurrogateBoundary(const QString& s, qsizetype i) {
    // An index is a boundary unless it points at a low surrogate, where it would split a pair.
    return i <= 0 || i >= s.size() || !s.at(i).isLowSurrogate();
}

}  // namespace

Admitted AdmitEdit(const QString& before, const QString& after, int maxBytes) {
    // The edit replaced before[prefix, before.size() - suffix) by the middle of after.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before.at(prefix) == after.at(prefix)) {
        ++prefix;
    }
    // Steps back so the prefix never ends inside a surrogate pair in either text.
    while (!IsSurrogateBoundary(after, prefix) || !IsSurrogateBoundary(before, prefix)) {
        --prefix;
    }
    qsizetype suffix = 0;
    // The suffix is bounded by what the prefix left, so the two never overlap: "aa" to "aaa" gives
    // prefix 2, suffix 0 and inserted "a".
    while (suffix < shorter - prefix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix)) {
        ++suffix;
    }
    while (!IsSurrogateBoundary(after, after.size() - suffix) ||
           !IsSurrogateBoundary(before, before.size() - suffix)) {
        --suffix;
    }
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);

    Admitted result;
    result.foreign = ForeignCharacters(inserted);
    QString kept = WithoutCharacters(inserted, result.foreign);

    if (maxBytes > 0) {
        // A text already over the limit keeps its length as the limit: with maxBytes 10 and a
        // 14-byte text the limit is 14, so an edit may shrink it but not grow it.
        const int limit = std::max(maxBytes, GbkLength(before));
        int room = limit - GbkLength(head) - GbkLength(tail);
        if (GbkLength(kept) > room) {
            QString fitting;
            // Keeps characters in order until the first that does not fit; everything after it is
            // dropped, even a one-byte character that would.
            for (qsizetype i = 0; i < kept.size(); ++i) {
                const int bytes = GbkLength(kept.mid(i, 1));
                if (bytes > room) {
                    break;
                }
                room -= bytes;
                fitting += kept.at(i);
            }
            kept = fitting;
            result.cut = true;
        }
    }
    result.text = head + kept + tail;
    // The cursor lands at the end of the kept insertion, counted in UTF-16 units.
    result.cursor = head.size() + kept.size();
    return result;
}

void ShowRefusal(QWidget* box, const Admitted& admitted, int maxBytes) {
    QString message;
    if (!admitted.foreign.isEmpty()) {
        message = QStringLiteral("“%1”无法保存，未输入").arg(admitted.foreign);
    }
    if (admitted.cut) {
        if (!message.isEmpty()) {
            message += QLatin1Char('\n');
        }
        // Half the byte count is how many double-byte characters fit: 20 bytes, 10 characters.
        message += QStringLiteral("最多 %1 个字节（%2 个汉字）").arg(maxBytes).arg(maxBytes / 2);
    }
    if (message.isEmpty()) {
        return;
    }
    QApplication::beep();
    // Beside the box, briefly: below it the tip would lie over the next box and take the
    // click meant for it.
    QToolTip::showText(box->mapToGlobal(QPoint(box->width() + 4, 0)), message, box, QRect(), 2500);
}

}  // namespace lottery::qt
