#include "output/core/MailingList.h"

#include "base/core/Database.h"
#include "data/core/Values.h"

#include <QStringList>

namespace MailingList
{

QString addresses(const Database& db)
{
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT email FROM customer WHERE email <> '' AND email IS NOT NULL ORDER BY email"));
    QStringList list;
    while (q.next())
        list << NullToText(q.value(0));
    return list.join(QStringLiteral(", "));
}

} // namespace MailingList
