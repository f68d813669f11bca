/*
 * Writes the customers' e-mail addresses as one line, with Pieces sending the text on and telling
 * progress.
 */
#include "output/core/MailingList.h"

#include "base/core/Database.h"
#include "base/core/Progress.h"
#include "data/core/Values.h"

namespace MailingList
{

namespace
{

// Shared by the count and the query, so the progress total is exactly the rows read.
const QString WithAddress =
    QStringLiteral(" FROM customer WHERE email <> '' AND email IS NOT NULL");

} // namespace

bool write(const Database& db, const OutputFile::Sink& out, Progress& progress)
{
    progress.start(QStringLiteral("Writing the mailing list..."),
                   db.scalar(QStringLiteral("SELECT count(*)") + WithAddress).toLongLong());
    QSqlQuery q =
        db.query(QStringLiteral("SELECT email") + WithAddress + QStringLiteral(" ORDER BY email"));
    OutputFile::Pieces pieces(out, progress);
    while (q.next()) {
        // rows() counts rows already done, so the separator goes before every address but the
        // first.
        if (pieces.rows() > 0)
            pieces.text() += QStringLiteral(", ");
        pieces.text() += NullToText(q.value(0));
        if (!pieces.rowDone())
            return false;
    }
    return pieces.finish();
}

QString addresses(const Database& db)
{
    return QString::fromUtf8(
        OutputFile::gathered([&db](const OutputFile::Sink& out, Progress& progress) {
            return write(db, out, progress);
        }));
}

} // namespace MailingList
