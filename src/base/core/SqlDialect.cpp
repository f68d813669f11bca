#include "base/core/SqlDialect.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace SqlDialect
{

namespace
{

// SQLite puts missing values first in an ascending order and last in a descending one; the
// server does the opposite unless told. Each item of every ORDER BY is told.
QString orderNullsAsSqlite(const QString& sql)
{
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clauseEnd(
        QStringLiteral(
            "^\\s*(LIMIT|OFFSET|UNION|EXCEPT|INTERSECT|FOR|WINDOW|ROWS|RANGE|GROUPS)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression descending(QStringLiteral("\\bDESC\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    for (auto it = orderBy.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() < done)
            continue;
        out += sql.mid(done, m.capturedEnd() - done);
        qsizetype i = m.capturedEnd();
        qsizetype itemStart = i;
        int depth = 0;
        auto closeItem = [&](qsizetype end) {
            const QString item = sql.mid(itemStart, end - itemStart);
            const QString trimmed = item.trimmed();
            out += item;
            if (!trimmed.contains(QLatin1String("NULLS"), Qt::CaseInsensitive))
                out += trimmed.contains(descending) ? QStringLiteral(" NULLS LAST")
                                                    : QStringLiteral(" NULLS FIRST");
        };
        for (; i < sql.size(); ++i) {
            const QChar c = sql[i];
            if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && c == QLatin1Char(',')) {
                closeItem(i);
                out += c;
                itemStart = i + 1;
            } else if (depth == 0 && c.isSpace() &&
                       clauseEnd.match(QStringView(sql).mid(i)).hasMatch()) {
                break;
            }
        }
        closeItem(i);
        done = i;
    }
    out += sql.mid(done);
    return out;
}

// The statements are few and fixed; each is translated once.
QString translateForServer(const QString& sql)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)\\]"));
    static const QRegularExpression isNot(QStringLiteral("\\bIS\\s+NOT\\s+(?!NULL\\b|DISTINCT\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression is(QStringLiteral("\\bIS\\s+(?!NOT\\b|NULL\\b|DISTINCT\\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression crossJoin(QStringLiteral("\\bCROSS\\s+JOIN\\s+"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 16);
    // Only outside quoted literals.
    qsizetype start = 0;
    auto flushCode = [&](qsizetype end) {
        QString code = sql.mid(start, end - start);
        QString named;
        qsizetype last = 0;
        for (auto it = bracketed.globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            named += code.mid(last, m.capturedStart() - last) + QLatin1Char('"') +
                     m.captured(1).toLower() + QLatin1Char('"');
            last = m.capturedEnd();
        }
        named += code.mid(last);
        // SQLite's CROSS JOIN ... ON only fixes the join order; the server plans it itself.
        named.replace(crossJoin, QStringLiteral("JOIN "));
        named.replace(isNot, QStringLiteral("IS DISTINCT FROM "));
        named.replace(is, QStringLiteral("IS NOT DISTINCT FROM "));
        out += named;
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] != QLatin1Char('\''))
            continue;
        flushCode(i);
        qsizetype j = i + 1;
        while (j < sql.size()) {
            if (sql[j] == QLatin1Char('\'')) {
                if (j + 1 < sql.size() && sql[j + 1] == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        out += sql.mid(i, j - i + 1);
        i = j;
        start = j + 1;
    }
    if (start < sql.size())
        flushCode(sql.size());
    return orderNullsAsSqlite(out);
}

} // namespace

QString statement(Engine engine, const QString& sql)
{
    if (engine == Engine::Sqlite)
        return sql;
    static QMutex lock;
    static QHash<QString, QString> translated;
    const QMutexLocker hold(&lock);
    auto it = translated.constFind(sql);
    if (it == translated.constEnd())
        it = translated.insert(sql, translateForServer(sql));
    return *it;
}

QString definition(const QString& sql)
{
    static const QRegularExpression index(QStringLiteral("^(CREATE INDEX [^(]+\\()(.*)\\)$"));
    if (const auto m = index.match(sql); m.hasMatch() && !m.captured(2).contains('(')) {
        // Ordered as the statements order: missing values first.
        QStringList columns = m.captured(2).split(QLatin1Char(','));
        for (QString& column : columns)
            column = column.trimmed() + QStringLiteral(" NULLS FIRST");
        return m.captured(1) + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QString out = sql;
    out.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                QStringLiteral("SERIAL PRIMARY KEY"));
    out.replace(QStringLiteral("DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))"),
                QStringLiteral("DEFAULT (to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'))"));
    // Sorted and compared by code point, as SQLite does, whatever the server's locale.
    static const QRegularExpression text(QStringLiteral("\\bTEXT\\b"));
    out.replace(text, QStringLiteral("TEXT COLLATE \"C\""));
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
    out.replace(blob, QStringLiteral("BYTEA"));
    return out;
}

QStringList serverFoundation()
{
    return {
        QStringLiteral("CREATE TABLE bookversion (version INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO bookversion (version) VALUES (0)"),
        // SQLite's NOCASE for the lists that sort by it: case ignored, ties broken by the text.
        QStringLiteral("CREATE COLLATION nocase (provider = icu, locale = 'und-u-ks-level2', "
                       "deterministic = false)"),
        // Stored times are ISO text without a zone; a day number counts them as UTC does.
        QStringLiteral("CREATE FUNCTION julianday(text) RETURNS double precision LANGUAGE sql "
                       "IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT extract(epoch FROM "
                       "$1::timestamp)::double precision / 86400.0 + 2440587.5$$"),
        QStringLiteral("CREATE FUNCTION datetime(double precision) RETURNS text LANGUAGE sql "
                       "IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT to_char(timestamp "
                       "'1970-01-01' + ($1 - 2440587.5) * interval '1 day', "
                       "'YYYY-MM-DD HH24:MI:SS')$$"),
        // date() with SQLite's "+N unit" modifiers, which the server reads as intervals.
        QStringLiteral("CREATE FUNCTION date(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
                       "PARALLEL SAFE AS $$SELECT to_char($1::timestamp, 'YYYY-MM-DD')$$"),
        QStringLiteral("CREATE FUNCTION date(text, text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "STRICT PARALLEL SAFE AS $$SELECT to_char($1::timestamp + "
                       "$2::interval, 'YYYY-MM-DD')$$"),
        QStringLiteral("CREATE FUNCTION ifnull(anycompatible, anycompatible) RETURNS "
                       "anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS "
                       "$$SELECT coalesce($1, $2)$$"),
        QStringLiteral("CREATE FUNCTION instr(text, text) RETURNS integer LANGUAGE sql "
                       "IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT strpos($1, $2)$$"),
        // SQLite's scalar min and max are null when either value is.
        QStringLiteral("CREATE FUNCTION min(anycompatible, anycompatible) RETURNS anycompatible "
                       "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$SELECT least($1, $2)$$"),
        QStringLiteral("CREATE FUNCTION max(anycompatible, anycompatible) RETURNS anycompatible "
                       "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                       "$$SELECT greatest($1, $2)$$"),
        QStringLiteral("CREATE FUNCTION group_concat_step(text, text, text) RETURNS text "
                       "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT CASE WHEN $2 IS NULL "
                       "THEN $1 WHEN $1 IS NULL THEN $2 ELSE $1 || $3 || $2 END$$"),
        QStringLiteral("CREATE AGGREGATE group_concat(text, text) (SFUNC = group_concat_step, "
                       "STYPE = text)"),
        QStringLiteral("CREATE FUNCTION group_concat_step(text, anyelement) RETURNS text "
                       "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$SELECT group_concat_step($1, "
                       "$2::text, ',')$$"),
        QStringLiteral("CREATE AGGREGATE group_concat(anyelement) (SFUNC = group_concat_step, "
                       "STYPE = text)"),
        // One notice per transaction and table (the server folds repeats), sent at commit.
        QStringLiteral("CREATE FUNCTION orlenza_notice() RETURNS trigger LANGUAGE plpgsql "
                       "SECURITY DEFINER SET search_path FROM CURRENT AS "
                       "$$BEGIN PERFORM pg_notify('%1', TG_TABLE_NAME); RETURN NULL; END$$")
            .arg(changeChannel()),
    };
}

QStringList serverChangeNotices()
{
    QStringList out;
    for (const char* table : {"reservation", "reservationtable", "customer"})
        out << QStringLiteral("CREATE TRIGGER %1_notice AFTER INSERT OR UPDATE OR DELETE ON %1 "
                              "FOR EACH STATEMENT EXECUTE FUNCTION orlenza_notice()")
                   .arg(QLatin1String(table));
    return out;
}

QStringList serverReportTotals()
{
    return {
        // One reservation's share: added (sign 1) or taken away (sign -1); a row no
        // reservation counts in any more is dropped.
        QStringLiteral(
            "CREATE FUNCTION orlenza_count_reservation(start text, guests bigint, status bigint, "
            "customer bigint, sign integer) RETURNS void LANGUAGE plpgsql "
            "SECURITY DEFINER SET search_path FROM CURRENT AS $$DECLARE d text "
            "COLLATE \"C\" := coalesce(substr(start, 1, 10), ''); g bigint := coalesce(guests, "
            "0); live integer := CASE WHEN status <> 5 THEN 1 ELSE 0 END; c bigint := "
            "coalesce(customer, 0); BEGIN INSERT INTO reservationdaytotal AS t (day, "
            "reservations, guests, livereservations, liveguests) VALUES (d, sign, sign * g, "
            "sign * live, sign * live * g) ON CONFLICT (day) DO UPDATE SET reservations = "
            "t.reservations + EXCLUDED.reservations, guests = t.guests + EXCLUDED.guests, "
            "livereservations = t.livereservations + EXCLUDED.livereservations, liveguests = "
            "t.liveguests + EXCLUDED.liveguests; DELETE FROM reservationdaytotal WHERE day = d "
            "AND reservations <= 0; INSERT INTO customerreservationtotal AS t (customerid, "
            "reservations) VALUES (c, sign) ON CONFLICT (customerid) DO UPDATE SET reservations "
            "= t.reservations + EXCLUDED.reservations; DELETE FROM customerreservationtotal "
            "WHERE customerid = c AND reservations <= 0; IF live = 1 THEN INSERT INTO "
            "referraldaytotal AS t (day, referralid, livereservations) SELECT d, "
            "coalesce(r.referralid, 0), sign FROM customer r WHERE r.id = c ON CONFLICT (day, "
            "referralid) DO UPDATE SET livereservations = t.livereservations + "
            "EXCLUDED.livereservations; DELETE FROM referraldaytotal WHERE day = d AND "
            "livereservations <= 0; END IF; END$$"),
        QStringLiteral(
            "CREATE FUNCTION orlenza_count_reservations() RETURNS trigger LANGUAGE plpgsql "
            "SECURITY DEFINER SET search_path FROM CURRENT AS "
            "$$BEGIN IF TG_OP <> 'INSERT' THEN PERFORM orlenza_count_reservation("
            "OLD.reservationdate, OLD.noguests, OLD.reservationstatusid, OLD.customerid, -1); "
            "END IF; IF TG_OP <> 'DELETE' THEN PERFORM orlenza_count_reservation("
            "NEW.reservationdate, NEW.noguests, NEW.reservationstatusid, NEW.customerid, 1); END "
            "IF; RETURN NULL; END$$"),
        // A customer who changes referral takes the live reservations along.
        QStringLiteral(
            "CREATE FUNCTION orlenza_move_referral() RETURNS trigger LANGUAGE plpgsql "
            "SECURITY DEFINER SET search_path FROM CURRENT AS $$BEGIN "
            "INSERT INTO referraldaytotal AS t (day, referralid, livereservations) SELECT "
            "coalesce(substr(r.reservationdate, 1, 10), ''), coalesce(OLD.referralid, 0), "
            "-count(*) FROM reservation r WHERE r.customerid = OLD.id AND "
            "r.reservationstatusid <> 5 GROUP BY 1 ON CONFLICT (day, referralid) DO UPDATE SET "
            "livereservations = t.livereservations + EXCLUDED.livereservations; "
            "INSERT INTO referraldaytotal AS t (day, referralid, livereservations) SELECT "
            "coalesce(substr(r.reservationdate, 1, 10), ''), coalesce(NEW.referralid, 0), "
            "count(*) FROM reservation r WHERE r.customerid = NEW.id AND r.reservationstatusid "
            "<> 5 GROUP BY 1 ON CONFLICT (day, referralid) DO UPDATE SET livereservations = "
            "t.livereservations + EXCLUDED.livereservations; DELETE FROM referraldaytotal WHERE "
            "referralid = coalesce(OLD.referralid, 0) AND livereservations <= 0; RETURN NULL; "
            "END$$"),
        QStringLiteral("CREATE TRIGGER customerreferraltotals AFTER UPDATE OF referralid ON "
                       "customer FOR EACH ROW WHEN (OLD.referralid IS DISTINCT FROM "
                       "NEW.referralid) EXECUTE FUNCTION orlenza_move_referral()"),
        // Not on the guards' write of the row (SET id = id), which changes none of these.
        QStringLiteral("CREATE TRIGGER reservationtotals AFTER INSERT OR DELETE OR UPDATE OF "
                       "reservationdate, noguests, reservationstatusid, customerid ON reservation "
                       "FOR EACH ROW EXECUTE FUNCTION orlenza_count_reservations()")};
}

QStringList serverBookingGuards(const QStringList& names, const QString& refusal)
{
    QString text = refusal;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString raise = QStringLiteral("RAISE EXCEPTION '%1' USING ERRCODE = 'P0001';").arg(text);
    const QString addedTrigger = names[0].toLower();
    const QString changedTrigger = names[1].toLower();
    const QString stayTrigger = names[2].toLower();
    return {
        // The first guards: advisory locks and a test of committed rows, which a writer in
        // the middle of another's transaction could pass.
        QStringLiteral("DROP TRIGGER IF EXISTS %1 ON reservationtable").arg(addedTrigger),
        QStringLiteral("DROP TRIGGER IF EXISTS %1 ON reservationtable").arg(changedTrigger),
        QStringLiteral("DROP TRIGGER IF EXISTS %1 ON reservation").arg(stayTrigger),
        QStringLiteral("DROP FUNCTION IF EXISTS guard_table_assignment()"),
        QStringLiteral("DROP FUNCTION IF EXISTS guard_stay_change()"),
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS btree_gist"),
        // The span a reservation holds its tables over, bounds included, so that stays that
        // touch clash; none for a cancelled or departed one, nor for times it cannot read.
        QStringLiteral(
            "CREATE FUNCTION orlenza_stay(integer, text, text) RETURNS tsrange LANGUAGE plpgsql "
            "STABLE STRICT AS $$DECLARE a timestamp; b timestamp; BEGIN IF $1 IN (5, 6) THEN "
            "RETURN NULL; END IF; a := $2::timestamp; b := $3::timestamp; RETURN "
            "tsrange(least(a, b), greatest(a, b), '[]'); EXCEPTION WHEN data_exception THEN "
            "RETURN NULL; END$$"),
        QStringLiteral("ALTER TABLE reservationtable ADD COLUMN stay tsrange"),
        // A clash the book held before the constraint: kept out of it, and tested by the
        // triggers instead, until its reservation's stay or table moves.
        QStringLiteral(
            "ALTER TABLE reservationtable ADD COLUMN clashkept boolean NOT NULL DEFAULT false"),
        serverHeldStays(),
        // Judged at the end of each statement, so that one that moves several stays at once
        // (or marks the kept clashes) is judged on where it leaves them.
        QStringLiteral("ALTER TABLE reservationtable ADD CONSTRAINT reservationtablenoclash "
                       "EXCLUDE USING gist (tableid WITH =, reservationid WITH <>, stay WITH &&) "
                       "WHERE (NOT clashkept) DEFERRABLE INITIALLY IMMEDIATE"),
        QStringLiteral("CREATE INDEX reservationtablekept ON reservationtable (tableid) WHERE "
                       "clashkept"),
        // An assignment carries its reservation's stay. Taking it writes the reservation's row:
        // a change of that stay by another transaction then meets this one on the row, and
        // one of them waits for the other's commit or fails, at any isolation level, instead
        // of either passing on an old copy of the other. The lock on the table (an advisory
        // lock in a space of keys of the program's own) queues writers of one table, which
        // take tables in ascending order, so that two of them inserting clashing rows at once
        // wait for each other instead of deadlocking in the constraint's test.
        QStringLiteral(
            "CREATE FUNCTION orlenza_hold_table() RETURNS trigger LANGUAGE plpgsql "
            "SECURITY DEFINER SET search_path FROM CURRENT AS $$DECLARE "
            "held tsrange; BEGIN PERFORM pg_advisory_xact_lock(1146, NEW.tableid); "
            "IF TG_OP = 'INSERT' OR NEW.reservationid IS DISTINCT FROM "
            "OLD.reservationid OR NEW.tableid IS DISTINCT FROM OLD.tableid THEN UPDATE "
            "reservation SET id = id WHERE id = NEW.reservationid RETURNING "
            "orlenza_stay(reservationstatusid, reservationdate, reservationtodate) INTO held; "
            "NEW.clashkept := false; ELSE SELECT orlenza_stay(reservationstatusid, "
            "reservationdate, reservationtodate) INTO held FROM reservation WHERE id = "
            "NEW.reservationid; NEW.clashkept := OLD.clashkept AND held IS NOT DISTINCT FROM "
            "OLD.stay; END IF; NEW.stay := held; IF held IS NOT NULL AND NOT NEW.clashkept AND "
            "EXISTS (SELECT 1 FROM reservationtable k WHERE k.clashkept AND k.tableid = "
            "NEW.tableid AND k.reservationid <> NEW.reservationid AND k.stay && held) THEN %1 "
            "END IF; RETURN NEW; END$$")
            .arg(raise),
        QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON reservationtable FOR EACH ROW "
                       "EXECUTE FUNCTION orlenza_hold_table()")
            .arg(addedTrigger),
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON reservationtable FOR EACH ROW "
                       "EXECUTE FUNCTION orlenza_hold_table()")
            .arg(changedTrigger),
        // After the row is written, so that the assignments read the reservation's new stay.
        QStringLiteral(
            "CREATE FUNCTION orlenza_move_stay() RETURNS trigger LANGUAGE plpgsql "
            "SECURITY DEFINER SET search_path FROM CURRENT AS $$BEGIN "
            "UPDATE reservationtable SET stay = orlenza_stay(NEW.reservationstatusid, "
            "NEW.reservationdate, NEW.reservationtodate) WHERE reservationid = NEW.id AND stay "
            "IS DISTINCT FROM orlenza_stay(NEW.reservationstatusid, NEW.reservationdate, "
            "NEW.reservationtodate); RETURN NULL; END$$"),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF reservationdate, reservationtodate, "
                       "reservationstatusid ON reservation FOR EACH ROW EXECUTE FUNCTION "
                       "orlenza_move_stay()")
            .arg(stayTrigger),
    };
}

QString serverHeldStays()
{
    // Each table's assignments in order of their start: one that starts before an earlier
    // one has ended clashes with it and is kept out of the constraint, so that the rows left
    // in never clash with each other.
    return QStringLiteral(
        "UPDATE reservationtable rt SET stay = h.stay, clashkept = h.kept FROM (SELECT id, "
        "stay, coalesce(lower(stay) <= max(upper(stay)) OVER (PARTITION BY tableid ORDER BY "
        "lower(stay), id ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), false) AS kept "
        "FROM (SELECT t.id, t.tableid, orlenza_stay(r.reservationstatusid, r.reservationdate, "
        "r.reservationtodate) AS stay FROM reservationtable t JOIN reservation r ON r.id = "
        "t.reservationid) s) h WHERE h.id = rt.id AND (rt.stay IS DISTINCT FROM h.stay OR "
        "rt.clashkept <> h.kept)");
}

QStringList serverWebCustomer()
{
    QStringList statements;
    for (const char* function :
         {"orlenza_notice()", "orlenza_count_reservation(text, bigint, bigint, bigint, integer)",
          "orlenza_count_reservations()", "orlenza_move_referral()", "orlenza_hold_table()",
          "orlenza_move_stay()"})
        statements << QStringLiteral(
                          "ALTER FUNCTION %1 SECURITY DEFINER SET search_path FROM CURRENT")
                          .arg(QLatin1String(function));
    statements
        << QStringLiteral("CREATE OR REPLACE FUNCTION orlenza_phone_digits(text) RETURNS text "
                          "LANGUAGE sql IMMUTABLE AS $$SELECT regexp_replace(coalesce($1, ''), "
                          "'[^0-9]', '', 'g')$$")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS customeremailmatch ON customer "
                          "(lower(btrim(email)))")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS customerphonematch ON customer "
                          "(orlenza_phone_digits(phone))")
        // The newest customer with the e-mail, else with the telephone's digits; else a new
        // one. Guests booking at once under the same details wait for each other, so they
        // become one customer.
        << QStringLiteral(
               "CREATE OR REPLACE FUNCTION orlenza_web_customer(first text, last text, phone "
               "text, email text, firstkey text, lastkey text, phonekey text, emptykey text) "
               "RETURNS bigint LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS "
               "$$DECLARE mail text := lower(btrim(coalesce(email, ''))); digits text := "
               "orlenza_phone_digits(phone); found bigint; referral bigint; BEGIN PERFORM "
               "pg_advisory_xact_lock(1147, hashtext(mail || '|' || digits)); IF mail <> '' THEN "
               "SELECT c.id INTO found FROM customer c WHERE lower(btrim(c.email)) = mail ORDER "
               "BY c.id DESC LIMIT 1; END IF; IF found IS NULL AND digits <> '' THEN SELECT c.id "
               "INTO found FROM customer c WHERE orlenza_phone_digits(c.phone) = digits ORDER BY "
               "c.id DESC LIMIT 1; END IF; IF found IS NOT NULL THEN RETURN found; END IF; "
               "PERFORM pg_advisory_xact_lock(1147, 0); SELECT r.id INTO referral FROM referral "
               "r WHERE lower(btrim(r.name)) = 'web' ORDER BY r.id LIMIT 1; IF referral IS NULL "
               "THEN INSERT INTO referral (name) VALUES ('Web') RETURNING id INTO referral; END "
               "IF; INSERT INTO customer (firstname, lastname, phone, email, referralid, "
               "firstnamekey, lastnamekey, phonekey, address1key, postcodekey) VALUES (first, "
               "last, phone, email, referral, firstkey, lastkey, phonekey, emptykey, emptykey) "
               "RETURNING id INTO found; RETURN found; END$$")
        << QStringLiteral("REVOKE ALL ON FUNCTION orlenza_web_customer(text, text, text, text, "
                          "text, text, text, text) FROM PUBLIC");
    return statements;
}

QStringList serverNameSearch()
{
    return {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS customerfirstnamesearch ON customer USING "
                       "gin (firstnamekey gin_trgm_ops)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS customerlastnamesearch ON customer USING gin "
                       "(lastnamekey gin_trgm_ops)"),
    };
}

QStringList serverSequenceResets(const QStringList& tablesWithIds)
{
    QStringList out;
    for (const QString& table : tablesWithIds)
        out << QStringLiteral("SELECT setval(pg_get_serial_sequence('\"%1\"', 'id'), "
                              "coalesce((SELECT max(id) FROM \"%1\"), 0) + 1, false)")
                   .arg(table.toLower());
    return out;
}

QString versionQuery(Engine engine)
{
    return engine == Engine::Sqlite ? QStringLiteral("PRAGMA user_version")
                                    : QStringLiteral("SELECT version FROM bookversion");
}

QString versionUpdate(Engine engine, int version)
{
    return engine == Engine::Sqlite
               ? QStringLiteral("PRAGMA user_version = %1").arg(version)
               : QStringLiteral("UPDATE bookversion SET version = %1").arg(version);
}

QString changeChannel()
{
    return QStringLiteral("orlenza_book");
}

} // namespace SqlDialect
