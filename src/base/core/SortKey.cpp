/*
 * Builds a comparison key for names: plain ASCII is only lowercased, while other text loses its
 * combining marks and is case-folded. Strings are then ordered by that key, and the raw text
 * breaks ties.
 */
#include "base/core/SortKey.h"

namespace
{

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString sortKey(const QString& text)
{
    if (text.isEmpty())
        return text;
    // Most names are plain ASCII: only their capitals change.
    if (isPlainAscii(text))
        return text.toLower();
    // Decomposition splits an accented letter into its base and a non-spacing mark, so é becomes e
    // followed by a combining acute.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t code = decomposed[i].unicode();
        qsizetype units = 1;
        // Surrogate pairs are joined first, so a mark outside the basic plane is recognised and a
        // pair is never split.
        if (decomposed[i].isHighSurrogate() && i + 1 < decomposed.size() &&
            decomposed[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(decomposed[i], decomposed[i + 1]);
            units = 2;
        }
        if (QChar::category(code) != QChar::Mark_NonSpacing)
            bare.append(decomposed.constData() + i, units);
        i += units - 1;
    }
    return bare.toCaseFolded();
}

bool sortsBefore(const QString& a, const QString& b)
{
    const int byKey = sortKey(a).compare(sortKey(b));
    // Equal keys, such as those of "Émile" and "emile", fall back to plain comparison, so the
    // order stays strict.
    return byKey != 0 ? byKey < 0 : a < b;
}
