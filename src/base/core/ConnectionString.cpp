#include "base/core/ConnectionString.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>
#include <memory>

namespace ConnectionString
{
namespace
{

const QString kMask = QStringLiteral("*****");

struct OptionsFree {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
struct MessageFree {
    void operator()(char* message) const { PQfreemem(message); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;
using Message = std::unique_ptr<char, MessageFree>;

// libpq marks the options a connection dialog must hide (password, sslpassword).
bool isHidden(const PQconninfoOption& option)
{
    return option.dispchar && option.dispchar[0] == '*';
}

// Taken from libpq itself, so that a secret option it adds is masked too.
const QStringList& secretKeywords()
{
    static const QStringList keywords = [] {
        QStringList found;
        char* error = nullptr;
        const Options all(PQconninfoParse("", &error));
        const Message ignored(error);
        for (const PQconninfoOption* o = all.get(); o && o->keyword; ++o) {
            if (isHidden(*o))
                found << QString::fromUtf8(o->keyword);
        }
        if (found.isEmpty())
            found << QStringLiteral("password");
        return found;
    }();
    return keywords;
}

bool isSecret(const QString& keyword)
{
    return secretKeywords().contains(keyword, Qt::CaseInsensitive);
}

// libpq's own test: the prefix, exactly, at the very start.
bool isUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

// scheme://user:password@host. libpq ends the user part at the first '@' before any '/'; in
// free text a line ends it too.
QString maskUserInfo(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("postgres(?:ql)?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QString authorityEnds = QStringLiteral("@/\r\n");
    QString out;
    qsizetype done = 0;
    for (auto it = scheme.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedEnd();
        if (m.capturedStart() < done)
            continue;
        qsizetype at = start;
        while (at < text.size() && !authorityEnds.contains(text[at]))
            ++at;
        if (at == text.size() || text[at] != QLatin1Char('@'))
            continue;
        const qsizetype colon = text.indexOf(QLatin1Char(':'), start);
        if (colon < 0 || colon > at)
            continue;
        out += text.mid(done, colon + 1 - done) + kMask;
        done = at;
    }
    return out + text.mid(done);
}

// A URI's ?password=... or &password=...; libpq decodes the keyword as well as the value.
QString maskQuery(const QString& text)
{
    static const QRegularExpression parameter(QStringLiteral("[?&]([^=&\\s]+)=([^&\\s]*)"));
    QString out;
    qsizetype done = 0;
    for (auto it = parameter.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!isSecret(QUrl::fromPercentEncoding(m.captured(1).toUtf8())))
            continue;
        out += text.mid(done, m.capturedStart(2) - done) + kMask;
        done = m.capturedEnd(2);
    }
    return out + text.mid(done);
}

// Where a value of the key=value form ends, read as libpq reads it: a quoted value at its
// closing quote (or nowhere), any other at a space; a backslash escapes the next character.
qsizetype valueEnd(const QString& text, qsizetype from)
{
    const bool quoted = from < text.size() && text[from] == QLatin1Char('\'');
    for (qsizetype i = quoted ? from + 1 : from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            ++i;
        else if (quoted && c == QLatin1Char('\''))
            return i + 1;
        else if (!quoted && c.isSpace())
            return i;
    }
    return text.size();
}

QRegularExpression pairPattern()
{
    QStringList keywords;
    for (const QString& k : secretKeywords())
        keywords << QRegularExpression::escape(k);
    return QRegularExpression(QStringLiteral("(?<!\\w)(%1)\\s*=\\s*").arg(keywords.join('|')),
                              QRegularExpression::CaseInsensitiveOption);
}

// password=value, password = 'quoted value', in any case.
QString maskPairs(const QString& text)
{
    static const QRegularExpression pair = pairPattern();
    QString out;
    qsizetype done = 0;
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedStart();
        if (start < done)
            continue;
        // A URI's parameter, masked already up to its '&'.
        if (start > 0 &&
            (text[start - 1] == QLatin1Char('?') || text[start - 1] == QLatin1Char('&')))
            continue;
        out += text.mid(done, start - done) + m.captured(1) + QLatin1Char('=') + kMask;
        done = valueEnd(text, m.capturedEnd());
    }
    return out + text.mid(done);
}

QString quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

QString Parsed::normalized() const
{
    QStringList pairs;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        pairs << it.key() + QLatin1Char('=') + quoted(it.value());
    return pairs.join(QLatin1Char(' '));
}

Parsed parse(const QString& connection)
{
    QString text = connection.trimmed();
    if (!isUri(text))
        text.replace(QLatin1Char(';'), QLatin1Char(' '));
    Parsed parsed;
    char* error = nullptr;
    const Options options(PQconninfoParse(text.toUtf8().constData(), &error));
    const Message message(error);
    if (!options) {
        // libpq's message may quote the string, so it is masked, and a string that seems to
        // hold a password is refused for that before its message is shown.
        parsed.error = message ? mask(QString::fromUtf8(message.get()).trimmed())
                               : QStringLiteral("Out of memory.");
        parsed.namesPassword = mask(text) != text;
        return parsed;
    }
    parsed.ok = true;
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString value = QString::fromUtf8(o->val);
        parsed.options.insert(QString::fromUtf8(o->keyword), value);
        parsed.namesPassword = parsed.namesPassword || (isHidden(*o) && !value.isEmpty());
    }
    return parsed;
}

QString mask(const QString& text)
{
    return maskPairs(maskQuery(maskUserInfo(text)));
}

} // namespace ConnectionString
