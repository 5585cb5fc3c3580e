#include "qt/QtText.h"

#include "platform/Gbk.h"

namespace lottery::qt {

QString FromGbk(std::string_view gbk) {
    const std::string utf8 = GbkToUtf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString DisplayText(std::string_view gbk) {
    // One pass over the bytes (CR and LF are never part of a GBK character): QString::replace
    // moves the rest of the text again for each block of matches, ten seconds for a list of
    // three million lines.
    std::string lf;
    lf.reserve(gbk.size());
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        if (gbk[i] != '\r' || i + 1 == gbk.size() || gbk[i + 1] != '\n') {
            lf.push_back(gbk[i]);
        }
    }
    return FromGbk(lf);
}

std::optional<std::string> ToGbk(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToGbkStrict(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

namespace {

// Calls visit(character) for each character of text, a surrogate pair being one.
template <typename Visit>
void ForEachCharacter(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        visit(text.mid(i, n));
        i += n;
    }
}

}  // namespace

QString ForeignCharacters(const QString& text) {
    QString foreign;
    if (ToGbk(text)) {
        return foreign;  // the common case, in one conversion
    }
    ForEachCharacter(text, [&](const QString& one) {
        if (one.at(0).unicode() >= 0x80 && !ToGbk(one) && !foreign.contains(one)) {
            foreign += one;
        }
    });
    return foreign;
}

QString WithoutCharacters(const QString& text, const QString& which) {
    if (which.isEmpty()) {
        return text;
    }
    QString kept;
    kept.reserve(text.size());
    ForEachCharacter(text, [&](const QString& one) {
        if (!which.contains(one)) {
            kept += one;
        }
    });
    return kept;
}

int GbkLength(const QString& text) {
    const auto gbk = ToGbk(text);
    return gbk ? static_cast<int>(gbk->size()) : 0;
}

}  // namespace lottery::qt
