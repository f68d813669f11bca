#include "output/core/MailingList.h"

#include "base/core/Database.h"
#include "base/core/Progress.h"
#include "data/core/Values.h"

namespace MailingList
{

namespace
{

const QString WithAddress =
    QStringLiteral(" FROM customer WHERE email <> '' AND email IS NOT NULL");

} // namespace

bool write(const Database& db, const OutputFile::Sink& out, Progress& progress)
{
    progress.start(QStringLiteral("Writing the mailing list..."),
                   db.scalar(QStringLiteral("SELECT count(*)") + WithAddress).toLongLong());
    QSqlQuery q =
        db.query(QStringLiteral("SELECT email") + WithAddress + QStringLiteral(" ORDER BY email"));
    QString text;
    qint64 rows = 0;
    while (q.next()) {
        if (rows > 0)
            text += QStringLiteral(", ");
        text += NullToText(q.value(0));
        if (text.size() >= OutputFile::PieceBytes) {
            out(text.toUtf8());
            text.clear();
        }
        if (++rows % OutputFile::RowsPerStep == 0 && !progress.advance(rows))
            return false;
    }
    out(text.toUtf8());
    return progress.advance(rows);
}

QString addresses(const Database& db)
{
    QByteArray bytes;
    NoProgress quiet;
    write(
        db, [&bytes](const QByteArray& piece) { bytes += piece; }, quiet);
    return QString::fromUtf8(bytes);
}

} // namespace MailingList
