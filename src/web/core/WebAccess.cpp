/*
 * Creates or resets the PostgreSQL login used by the booking page's service and grants it a fixed
 * set of rights. isRoleName limits names to a shape that needs no escaping. setUpRole checks that
 * shape first because the name is pasted into CREATE and GRANT statements, which take no bound
 * parameters. All its statements run in one transaction, so a failure part-way rolls back the
 * creation and the revoke with it.
 */
#include "web/core/WebAccess.h"

#include <QRegularExpression>

namespace WebAccess
{

namespace
{

// What availability reads: tables, blocks, combinations, the seating and booking settings.
const char* const ReadTables[] = {"bookversion",
                                  "venue",
                                  "\"table\"",
                                  "tableblock",
                                  "table_tableblock",
                                  "tablecombination",
                                  "tablecombinationtable",
                                  "dinelengthband",
                                  "seatingsettings",
                                  "settings",
                                  "onlinebookingsettings",
                                  "onlinebookingclosedvenue",
                                  "reservationstatus"};

} // namespace

bool isRoleName(const QString& name)
{
    // The first character is a lower-case letter or _, followed by up to 62 letters, digits or _,
    // so at most 63 characters; web_booking passes, while Web or 9web fail. Role names starting
    // with pg_ are reserved by PostgreSQL.
    static const QRegularExpression shape(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return shape.match(name).hasMatch() && !name.startsWith(QLatin1String("pg_"));
}

void setUpRole(const Database& db, const QString& name)
{
    if (!isRoleName(name))
        throw DbError(QStringLiteral("A role name is lower-case letters, digits and _ (at most "
                                     "63, not starting with pg_)."),
                      0, QStringLiteral("WebAccess::setUpRole"));
    // With the checked shape, the double-quoted name denotes the same role as the bare name.
    const QString role = QStringLiteral("\"%1\"").arg(name);
    db.transaction([&] {
        const bool exists =
            db.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {name})
                .toInt() > 0;
        if (!exists)
            db.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        // quote_ident returns the schema and database names ready to paste into the statements
        // below.
        const QString schema =
            db.scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString();
        // An existing role keeps nothing else it had on the book.
        db.execute(
            QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(schema, role));
        const QString database =
            db.scalar(QStringLiteral("SELECT quote_ident(current_database())")).toString();
        QStringList statements{
            QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(database, role),
            QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, role),
            // Of reservations, only what says which tables are held when; of their tables
            // too. Notes, payment and the guest stay out of reach.
            QStringLiteral("GRANT SELECT (id, reservationdate, reservationtodate, "
                           "reservationstatusid, noguests, venueid) ON reservation TO %1")
                .arg(role),
            QStringLiteral("GRANT SELECT (id, reservationid, tableid) ON reservationtable TO %1")
                .arg(role),
            QStringLiteral("GRANT INSERT ON reservation, reservationtable, webbooking TO %1")
                .arg(role),
            QStringLiteral("GRANT SELECT ON webbooking TO %1").arg(role),
            // Cancelling is a change of status, never a delete.
            QStringLiteral("GRANT UPDATE (reservationstatusid) ON reservation TO %1").arg(role),
            QStringLiteral("GRANT USAGE ON SEQUENCE reservation_id_seq, reservationtable_id_seq "
                           "TO %1")
                .arg(role),
            QStringLiteral("GRANT EXECUTE ON FUNCTION orlenza_web_customer(text, text, text, "
                           "text, text, text, text, text) TO %1")
                .arg(role),
        };
        QStringList read;
        // The "table" entry stays double-quoted in the list because table is a reserved word in
        // SQL.
        for (const char* table : ReadTables)
            read << QLatin1String(table);
        statements << QStringLiteral("GRANT SELECT ON %1 TO %2")
                          .arg(read.join(QStringLiteral(", ")), role);
        // Statements run in list order; the first that fails throws and rolls back everything done
        // above.
        for (const QString& statement : statements)
            db.execute(statement);
    });
}

} // namespace WebAccess
