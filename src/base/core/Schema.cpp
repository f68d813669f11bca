#include "base/core/Schema.h"

#include "base/core/Progress.h"
#include "base/core/SortKey.h"

#include <algorithm>
#include <iterator>

// Date-times are ISO text "YYYY-MM-DD HH:MM:SS", times of day "HH:MM:SS", money whole cents,
// yes/no 0 or 1. Occasion, meal plan and status ids carry no foreign key: an occasion may be
// removed while old reservations still name it.
QStringList schemaStatements(Engine engine)
{
    QStringList statements{
        QStringLiteral(
            "CREATE TABLE ReservationStatus (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE Venue (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"),
        QStringLiteral("CREATE TABLE Referral (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"),
        QStringLiteral("CREATE TABLE specialoccassion (ID INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, Name TEXT)"),
        QStringLiteral("CREATE TABLE MealPlan (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"),
        QStringLiteral(
            "CREATE TABLE CustomerType (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"),
        QStringLiteral(
            "CREATE TABLE Customer (ID INTEGER PRIMARY KEY AUTOINCREMENT, Salutation TEXT, "
            "FirstName TEXT, LastName TEXT, BusinessName TEXT, Address1 TEXT, Address2 "
            "TEXT, "
            "City TEXT, State TEXT, PostCode TEXT, Country TEXT, Phone TEXT, Mobile TEXT, "
            "Fax TEXT, Email TEXT, RoomNo TEXT, AccountNo TEXT, Preferences TEXT, "
            "ReferralID INTEGER NOT NULL DEFAULT 3 REFERENCES Referral(ID), "
            "CustomerTypeID INTEGER NOT NULL DEFAULT 1 REFERENCES CustomerType(ID), "
            "SubmittedDate TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', "
            "'localtime')))"),
        QStringLiteral("CREATE INDEX CustomerName ON Customer (LastName, FirstName)"),
        // The customer list sorts by any of these at 100,000 customers.
        QStringLiteral("CREATE INDEX CustomerAddress ON Customer (Address1)"),
        QStringLiteral("CREATE INDEX CustomerPostCode ON Customer (PostCode)"),
        QStringLiteral("CREATE INDEX CustomerPhone ON Customer (Phone)"),
        QStringLiteral("CREATE TABLE [table] (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                       "Comments TEXT, TotalCovers INTEGER NOT NULL DEFAULT 0, "
                       "VenueID INTEGER REFERENCES Venue(ID))"),
        QStringLiteral("CREATE INDEX TableVenue ON [table] (VenueID)"),
        QStringLiteral(
            "CREATE TABLE Reservation (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
            "ReservationDate TEXT NOT NULL, ReservationToDate TEXT NOT NULL, "
            "BookedUserID INTEGER NOT NULL DEFAULT 1, "
            "CustomerID INTEGER NOT NULL DEFAULT 1 REFERENCES Customer(ID), Notes TEXT, "
            "NoGuests INTEGER NOT NULL DEFAULT 2, PaymentMethod TEXT, CreditCardNo TEXT, "
            "CreditCardExpiry TEXT, CreditCardType TEXT, ReservationStatusID INTEGER NOT "
            "NULL, "
            "SpecialOccassionID INTEGER NOT NULL DEFAULT 1, MealPlanID INTEGER NOT NULL "
            "DEFAULT 1, "
            "price INTEGER NOT NULL DEFAULT 0, takenby TEXT, "
            "VenueID INTEGER REFERENCES Venue(ID))"),
        QStringLiteral("CREATE INDEX ReservationStart ON Reservation (ReservationDate)"),
        // The longest stay in the book, read from the index, bounds the conflict test's
        // search.
        QStringLiteral("CREATE INDEX ReservationLength ON Reservation "
                       "((julianday(ReservationToDate) - julianday(ReservationDate)))"),
        QStringLiteral(
            "CREATE INDEX ReservationCustomer ON Reservation (CustomerID, ReservationDate)"),
        QStringLiteral("CREATE TABLE ReservationTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "ReservationID INTEGER NOT NULL REFERENCES Reservation(ID), "
                       "TableID INTEGER NOT NULL REFERENCES [table](ID))"),
        QStringLiteral(
            "CREATE INDEX ReservationTableReservation ON ReservationTable (ReservationID)"),
        QStringLiteral("CREATE INDEX ReservationTableTable ON ReservationTable (TableID, "
                       "ReservationID)"),
        QStringLiteral(
            "CREATE TABLE TableBlock (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
            "Enabled INTEGER NOT NULL DEFAULT 1, FromDate TEXT, ToDate TEXT, "
            "AllDates INTEGER NOT NULL DEFAULT 0, AvailBreak INTEGER NOT NULL DEFAULT 0, "
            "AvailLunch INTEGER NOT NULL DEFAULT 0, AvailDinner INTEGER NOT NULL DEFAULT 0, "
            "Duration INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE Table_TableBlock (TableID INTEGER NOT NULL REFERENCES "
                       "[table](ID), "
                       "TableBlockID INTEGER NOT NULL REFERENCES TableBlock(ID))"),
        QStringLiteral("CREATE INDEX TableBlockMember ON Table_TableBlock (TableBlockID, TableID)"),
        QStringLiteral("CREATE INDEX TableMembership ON Table_TableBlock (TableID)"),
        QStringLiteral(
            "CREATE TABLE settings (covername TEXT NOT NULL, dinelength INTEGER NOT NULL, "
            "endbreakfastat TEXT NOT NULL, endlunchat TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE visuallayoutsettings (filename TEXT)"),
        QStringLiteral("CREATE TABLE visuallayout (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "tableid INTEGER NOT NULL REFERENCES [table](ID), [top] INTEGER, "
                       "[left] INTEGER, "
                       "[bottom] INTEGER, [right] INTEGER)"),
    };
    if (engine == Engine::Sqlite)
        return statements;
    QStringList defined;
    for (const QString& statement : statements)
        defined << SqlDialect::definition(statement);
    return defined;
}

namespace
{

QVariant keyOf(const QVariant& text)
{
    return text.isNull() ? QVariant() : QVariant(sortKey(text.toString()));
}

struct KeyUpdate {
    qint64 id;
    QVariantList keys;
};

bool sameKey(const QVariant& stored, const QVariant& wanted)
{
    return stored.isNull() == wanted.isNull() && stored.toString() == wanted.toString();
}

void writeKeys(const Database& db, const QVector<KeyUpdate>& updates)
{
    QStringList sets;
    for (const KeyedColumn& c : customerKeyedColumns())
        sets << c.key + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE Customer SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ID = ?");
    // An upgraded book of 100,000 customers takes a second or two, once.
    for (const KeyUpdate& update : updates)
        db.execute(sql, QVariantList(update.keys) << update.id);
}

} // namespace

const QVector<KeyedColumn>& customerKeyedColumns()
{
    static const QVector<KeyedColumn> columns = {
        {QStringLiteral("LastName"), QStringLiteral("LastNameKey")},
        {QStringLiteral("FirstName"), QStringLiteral("FirstNameKey")},
        {QStringLiteral("Address1"), QStringLiteral("Address1Key")},
        {QStringLiteral("PostCode"), QStringLiteral("PostCodeKey")},
        {QStringLiteral("Phone"), QStringLiteral("PhoneKey")},
    };
    return columns;
}

FieldList withCustomerSortKeys(FieldList fields)
{
    const qsizetype given = fields.size();
    for (qsizetype i = 0; i < given; ++i) {
        for (const KeyedColumn& c : customerKeyedColumns()) {
            if (fields[i].first.compare(c.column, Qt::CaseInsensitive) == 0)
                fields.push_back({c.key, keyOf(fields[i].second)});
        }
    }
    return fields;
}

namespace
{

// A new book's bands: from covers, minutes.
constexpr std::pair<int, int> FirstBands[] = {{1, 90}, {3, 120}, {5, 120}, {7, 240}};

QString bandValues()
{
    QStringList values;
    for (const auto& [from, minutes] : FirstBands)
        values << QStringLiteral("(%1, %2)").arg(from).arg(minutes);
    return values.join(QStringLiteral(", "));
}

} // namespace

int newBookRowCount(const QString& table)
{
    int count = 0;
    for (const FirstRow& row : firstRows())
        count += row.table.compare(table, Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (table.compare(QLatin1String("DineLengthBand"), Qt::CaseInsensitive) == 0)
        count += static_cast<int>(std::size(FirstBands));
    if (table.compare(QLatin1String("SeatingSettings"), Qt::CaseInsensitive) == 0 ||
        table.compare(QLatin1String("OnlineBookingSettings"), Qt::CaseInsensitive) == 0)
        ++count;
    return count;
}

QStringList seatingStatements(Engine engine)
{
    // Kept when the step runs again over a book that has them.
    QStringList statements{
        // Joined tables stand in one venue; a table that goes leaves its combinations.
        QStringLiteral("CREATE TABLE IF NOT EXISTS TableCombination (ID INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, Name TEXT NOT NULL, VenueID INTEGER NOT NULL REFERENCES "
                       "Venue(ID) ON DELETE CASCADE, MinCovers INTEGER NOT NULL DEFAULT 1, "
                       "MaxCovers INTEGER NOT NULL DEFAULT 1)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TableCombinationTable (CombinationID INTEGER "
                       "NOT NULL REFERENCES TableCombination(ID) ON DELETE CASCADE, TableID "
                       "INTEGER NOT NULL REFERENCES [table](ID) ON DELETE CASCADE, PRIMARY KEY "
                       "(CombinationID, TableID))"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS TableCombinationMember ON TableCombinationTable (TableID)"),
        // A band holds from its covers up to the next band's; the lengths are used only when
        // the seating settings say so.
        QStringLiteral("CREATE TABLE IF NOT EXISTS DineLengthBand (FromCovers INTEGER PRIMARY "
                       "KEY, Minutes INTEGER NOT NULL)"),
        QStringLiteral("INSERT INTO DineLengthBand (FromCovers, Minutes) SELECT * FROM (VALUES "
                       "%1) AS b WHERE NOT EXISTS (SELECT 1 FROM DineLengthBand)")
            .arg(bandValues()),
        // One row: the lengths by party size on or off, and the most covers that may start in
        // one quarter hour of each period (0: no limit).
        QStringLiteral("CREATE TABLE IF NOT EXISTS SeatingSettings (DineLengthByCovers INTEGER "
                       "NOT NULL DEFAULT 0, SlotCoversBreakfast INTEGER NOT NULL DEFAULT 0, "
                       "SlotCoversLunch INTEGER NOT NULL DEFAULT 0, SlotCoversDinner INTEGER NOT "
                       "NULL DEFAULT 0)"),
        QStringLiteral("INSERT INTO SeatingSettings (DineLengthByCovers) SELECT 0 WHERE NOT "
                       "EXISTS (SELECT 1 FROM SeatingSettings)"),
    };
    if (engine == Engine::Postgres) {
        for (QString& statement : statements)
            statement = SqlDialect::definition(statement);
    }
    return statements;
}

QStringList onlineBookingStatements(Engine engine)
{
    QStringList statements{
        // One row; open by default, so a book on a server takes bookings once its page runs.
        QStringLiteral("CREATE TABLE IF NOT EXISTS OnlineBookingSettings (IsOpen INTEGER NOT "
                       "NULL DEFAULT 1, NoticeMinutes INTEGER NOT NULL DEFAULT 120, DaysAhead "
                       "INTEGER NOT NULL DEFAULT 60, MaxCovers INTEGER NOT NULL DEFAULT 8, "
                       "Breakfast INTEGER NOT NULL DEFAULT 1, Lunch INTEGER NOT NULL DEFAULT 1, "
                       "Dinner INTEGER NOT NULL DEFAULT 1)"),
        QStringLiteral("INSERT INTO OnlineBookingSettings (IsOpen) SELECT 1 WHERE NOT EXISTS "
                       "(SELECT 1 FROM OnlineBookingSettings)"),
        // Venues are offered unless listed here, so a venue added later is offered too.
        QStringLiteral("CREATE TABLE IF NOT EXISTS OnlineBookingClosedVenue (VenueID INTEGER "
                       "PRIMARY KEY REFERENCES Venue(ID) ON DELETE CASCADE)"),
        // Only a hash of the cancel token is kept: the book alone cannot cancel a booking.
        QStringLiteral("CREATE TABLE IF NOT EXISTS WebBooking (ReservationID INTEGER PRIMARY KEY "
                       "REFERENCES Reservation(ID) ON DELETE CASCADE, TokenHash TEXT NOT NULL "
                       "UNIQUE, BookedAt TEXT NOT NULL)"),
    };
    if (engine == Engine::Sqlite)
        return statements;
    for (QString& statement : statements)
        statement = SqlDialect::definition(statement);
    return statements + SqlDialect::serverWebCustomer();
}

QStringList upgradeStatements(int version, Engine engine)
{
    const bool server = engine == Engine::Postgres;
    QStringList statements;
    if (version == 2) {
        // The customer list sorts by keys that ignore case and accents. The program fills them,
        // so the indexes hold plain text that any SQLite tool can check and update; a collation
        // of our own would leave those tools unable to.
        for (const KeyedColumn& c : customerKeyedColumns())
            statements << SqlDialect::statement(
                engine, QStringLiteral("ALTER TABLE Customer ADD COLUMN %1 TEXT").arg(c.key));
        statements << QStringLiteral("DROP INDEX IF EXISTS CustomerName")
                   << QStringLiteral("CREATE INDEX CustomerName ON Customer "
                                     "(LastNameKey, FirstNameKey)");
        const std::pair<const char*, const char*> single[] = {{"CustomerAddress", "Address1Key"},
                                                              {"CustomerPostCode", "PostCodeKey"},
                                                              {"CustomerPhone", "PhoneKey"}};
        for (const auto& [index, key] : single)
            statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index))
                       << QStringLiteral("CREATE INDEX %1 ON Customer (%2)")
                              .arg(QLatin1String(index), QLatin1String(key));
    }
    // Version 3 brought the first guards against double booking; version 7 replaces them, so
    // a new book takes them from there alone.
    // The floor plan's picture is kept in the book beside its file name.
    if (version == 4)
        statements << QStringLiteral("ALTER TABLE visuallayoutsettings ADD COLUMN picture BLOB");
    // The reports total every day of the book by status and guests from this index alone,
    // without reading the table.
    if (version == 5)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ReservationTotals ON "
                                     "Reservation (ReservationDate, ReservationStatusID, "
                                     "NoGuests)");
    // Customer search finds a word anywhere in a folded name through a trigram index, so a
    // keystroke reads the matches rather than every name. The index holds the keys only
    // (external content) and follows the Customer table by triggers, so other tools keep it.
    if (server) {
        for (QString& statement : statements)
            statement = SqlDialect::definition(statement);
    }
    if (version == 6 && server)
        statements << SqlDialect::serverNameSearch();
    // A clash is a clash of the table, whatever the venues; on the server the rule is a
    // constraint that holds under every isolation level.
    if (version == 7)
        statements << bookingGuardStatements(engine);
    if (version == 8)
        statements << reportTotalsStatements(engine);
    if (version == 9)
        statements << seatingStatements(engine);
    if (version == 10)
        statements << onlineBookingStatements(engine);
    if (version == 6 && !server) {
        statements
            << QStringLiteral(
                   "CREATE VIRTUAL TABLE IF NOT EXISTS CustomerNameSearch USING fts5(FirstNameKey, "
                   "LastNameKey, content='Customer', content_rowid='ID', "
                   "tokenize='trigram')")
            << QStringLiteral("INSERT INTO CustomerNameSearch(CustomerNameSearch) "
                              "VALUES('rebuild')")
            << QStringLiteral(
                   "CREATE TRIGGER IF NOT EXISTS CustomerNameSearchInsert AFTER INSERT ON Customer "
                   "BEGIN INSERT INTO CustomerNameSearch(rowid, FirstNameKey, "
                   "LastNameKey) VALUES (new.ID, new.FirstNameKey, new.LastNameKey); "
                   "END")
            << QStringLiteral(
                   "CREATE TRIGGER IF NOT EXISTS CustomerNameSearchDelete AFTER DELETE ON Customer "
                   "BEGIN INSERT INTO CustomerNameSearch(CustomerNameSearch, rowid, "
                   "FirstNameKey, LastNameKey) VALUES ('delete', old.ID, "
                   "old.FirstNameKey, old.LastNameKey); END")
            << QStringLiteral(
                   "CREATE TRIGGER IF NOT EXISTS CustomerNameSearchUpdate AFTER UPDATE OF ID, "
                   "FirstNameKey, LastNameKey ON Customer BEGIN "
                   "INSERT INTO CustomerNameSearch(CustomerNameSearch, rowid, "
                   "FirstNameKey, LastNameKey) VALUES ('delete', old.ID, "
                   "old.FirstNameKey, old.LastNameKey); "
                   "INSERT INTO CustomerNameSearch(rowid, FirstNameKey, LastNameKey) "
                   "VALUES (new.ID, new.FirstNameKey, new.LastNameKey); END");
    }
    return statements;
}

void fillCustomerSortKeys(const Database& db, Progress& progress)
{
    const QVector<KeyedColumn>& columns = customerKeyedColumns();
    QStringList selected;
    for (const KeyedColumn& c : columns)
        selected << c.column << c.key;
    // Every customer the program adds gets a last-name key, so one written without keys has
    // none. The probe is an index look-up; it also finds the few customers without a last
    // name, whose keys are checked and left alone. Only their ids are held; the rows are read
    // and written a batch at a time, so a large book from another program takes bounded
    // memory and shows how far it has come.
    QVector<qint64> ids;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT ID FROM Customer WHERE LastNameKey IS NULL"));
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    if (ids.isEmpty())
        return;
    std::sort(ids.begin(), ids.end());
    constexpr int Batch = 5000;
    const QString sql = QStringLiteral("SELECT ID, ") + selected.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM Customer WHERE ID BETWEEN ? AND ? AND "
                                       "LastNameKey IS NULL");
    progress.start(QStringLiteral("Preparing the customer list..."), ids.size());
    for (qsizetype first = 0; first < ids.size(); first += Batch) {
        const qsizetype last = std::min<qsizetype>(first + Batch, ids.size()) - 1;
        QVector<KeyUpdate> updates;
        QSqlQuery q = db.query(sql, {ids.at(first), ids.at(last)});
        while (q.next()) {
            KeyUpdate update{q.value(0).toLongLong(), {}};
            bool stale = false;
            for (int k = 0; k < columns.size(); ++k) {
                const QVariant wanted = keyOf(q.value(1 + 2 * k));
                stale = stale || !sameKey(q.value(2 + 2 * k), wanted);
                update.keys << wanted;
            }
            if (stale)
                updates << update;
        }
        q.finish();
        if (!updates.isEmpty())
            db.transaction([&] { writeKeys(db, updates); });
        progress.advance(last + 1);
    }
}

namespace
{

FirstRow named(const QString& table, int id, const QString& name)
{
    return {table, {{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}}};
}

} // namespace

QStringList tablesWithIds(int version)
{
    QStringList tables{QStringLiteral("Venue"),
                       QStringLiteral("Referral"),
                       QStringLiteral("specialoccassion"),
                       QStringLiteral("MealPlan"),
                       QStringLiteral("CustomerType"),
                       QStringLiteral("Customer"),
                       QStringLiteral("table"),
                       QStringLiteral("Reservation"),
                       QStringLiteral("ReservationTable"),
                       QStringLiteral("TableBlock"),
                       QStringLiteral("visuallayout")};
    if (version >= 9)
        tables << QStringLiteral("TableCombination");
    return tables;
}

QVector<FirstRow> firstRows()
{
    QVector<FirstRow> rows;
    const QStringList statuses = {QStringLiteral("Provisional"), QStringLiteral("Booked"),
                                  QStringLiteral("Arrived"),     QStringLiteral("Being Made"),
                                  QStringLiteral("Canceled"),    QStringLiteral("Departed"),
                                  QStringLiteral("Seated"),      QStringLiteral("At Bar")};
    for (int i = 0; i < statuses.size(); ++i)
        rows << named(QStringLiteral("ReservationStatus"), i + 1, statuses[i]);

    rows << named(QStringLiteral("Venue"), 1, QStringLiteral("Restaurant"));

    const QStringList plans = {QStringLiteral("A la carte"), QStringLiteral("Set menu"),
                               QStringLiteral("Bed and breakfast"), QStringLiteral("Half board"),
                               QStringLiteral("Full board")};
    for (int i = 0; i < plans.size(); ++i)
        rows << named(QStringLiteral("MealPlan"), i + 1, plans[i]);

    const QStringList types = {QStringLiteral("Standard"), QStringLiteral("Regular"),
                               QStringLiteral("VIP"), QStringLiteral("Corporate"),
                               QStringLiteral("Hotel resident")};
    for (int i = 0; i < types.size(); ++i)
        rows << named(QStringLiteral("CustomerType"), i + 1, types[i]);

    // Referral 3 is the default given to new customers.
    const QStringList referrals = {
        QStringLiteral("Advertisement"), QStringLiteral("Internet"),
        QStringLiteral("Not known"),     QStringLiteral("Recommendation"),
        QStringLiteral("Passing by"),    QStringLiteral("Hotel guest")};
    for (int i = 0; i < referrals.size(); ++i)
        rows << named(QStringLiteral("Referral"), i + 1, referrals[i]);

    const QStringList occasions = {QStringLiteral("None"),          QStringLiteral("Birthday"),
                                   QStringLiteral("Anniversary"),   QStringLiteral("Engagement"),
                                   QStringLiteral("Business meal"), QStringLiteral("Celebration")};
    for (int i = 0; i < occasions.size(); ++i)
        rows << named(QStringLiteral("specialoccassion"), i + 1, occasions[i]);

    // The placeholder guest of every reservation still being made.
    rows << FirstRow{QStringLiteral("Customer"),
                     {{QStringLiteral("ID"), 1},
                      {QStringLiteral("Salutation"), QString()},
                      {QStringLiteral("FirstName"), QString()},
                      {QStringLiteral("LastName"), QString()},
                      {QStringLiteral("ReferralID"), 3},
                      {QStringLiteral("CustomerTypeID"), 1}}};

    rows << FirstRow{QStringLiteral("TableBlock"),
                     {{QStringLiteral("ID"), 1},
                      {QStringLiteral("Name"), QStringLiteral("None")},
                      {QStringLiteral("Enabled"), 1},
                      {QStringLiteral("AllDates"), 1},
                      {QStringLiteral("AvailBreak"), 1},
                      {QStringLiteral("AvailLunch"), 1},
                      {QStringLiteral("AvailDinner"), 1},
                      {QStringLiteral("Duration"), 0}}};

    rows << FirstRow{QStringLiteral("settings"),
                     {{QStringLiteral("covername"), QStringLiteral("Cover")},
                      {QStringLiteral("dinelength"), 120},
                      {QStringLiteral("endbreakfastat"), QStringLiteral("11:00:00")},
                      {QStringLiteral("endlunchat"), QStringLiteral("15:00:00")}}};
    rows << FirstRow{QStringLiteral("visuallayoutsettings"),
                     {{QStringLiteral("filename"), QString()}}};
    return rows;
}

namespace
{

// The clash of a proposed stay (two SQL expressions) with reservation r, every bound inclusive:
// r's span holds the start or the end, or the stay holds r's whole span.
QString clashWith(const QString& r, const QString& start, const QString& end)
{
    return QStringLiteral("((%2 >= %1.ReservationDate AND %2 <= %1.ReservationToDate) "
                          "OR (%3 >= %1.ReservationDate AND %3 <= %1.ReservationToDate) "
                          "OR (%1.ReservationDate >= %2 AND %1.ReservationToDate <= %3))")
        .arg(r, start, end);
}

// Narrows r to the start index: a clashing reservation starts no earlier than the stay less
// the longest stay in the book (read from the length index).
QString nearStarts(const QString& r, const QString& start, const QString& end)
{
    return QStringLiteral(
               "%1.ReservationDate BETWEEN datetime(julianday(min(%2, %3)) - max(0, ifnull(("
               "SELECT max(julianday(ReservationToDate) - julianday(ReservationDate)) FROM "
               "Reservation), 0)) - 0.0001) AND datetime(julianday(max(%2, %3)) + max(0, "
               "-ifnull((SELECT min(julianday(ReservationToDate) - julianday(ReservationDate)) "
               "FROM Reservation), 0)) + 0.0001)")
        .arg(r, start, end);
}

// Another live reservation r than `id`, joined to its assignments rt, holds `table` over a
// span that clashes with the stay from `start` to `end` (SQL expressions all).
QString heldElsewhere(const QString& table, const QString& id, const QString& start,
                      const QString& end)
{
    return nearStarts(QStringLiteral("r"), start, end) +
           QStringLiteral(" AND r.ID <> %1 AND r.ReservationStatusID NOT IN (5, 6) AND "
                          "rt.ReservationID = r.ID AND +rt.TableID = %2 AND ")
               .arg(id, table) +
           clashWith(QStringLiteral("r"), start, end);
}

QString refusal()
{
    QString text = DoubleBookingRefusal;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral(" BEGIN SELECT RAISE(ABORT, '%1'); END").arg(text);
}

QString assignmentGuard(const QString& name, const QString& event)
{
    return QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON ReservationTable FOR EACH ROW WHEN "
                          "EXISTS (SELECT 1 FROM Reservation n, Reservation r, ReservationTable "
                          "rt WHERE n.ID = NEW.ReservationID AND n.ReservationStatusID NOT IN "
                          "(5, 6) AND ")
               .arg(name, event) +
           heldElsewhere(QStringLiteral("NEW.TableID"), QStringLiteral("n.ID"),
                         QStringLiteral("n.ReservationDate"),
                         QStringLiteral("n.ReservationToDate")) +
           QStringLiteral(")") + refusal();
}

// The tables the reservation NEW holds (rows of ReservationTable own) tested against every
// other live reservation.
QString ownTablesHeldElsewhere()
{
    return QStringLiteral("EXISTS (SELECT 1 FROM ReservationTable own, Reservation r, "
                          "ReservationTable rt WHERE own.ReservationID = NEW.ID AND ") +
           heldElsewhere(QStringLiteral("own.TableID"), QStringLiteral("NEW.ID"),
                         QStringLiteral("NEW.ReservationDate"),
                         QStringLiteral("NEW.ReservationToDate")) +
           QStringLiteral(")");
}

} // namespace

QString clashingReservationsNear(Engine engine, const QString& from, const QString& to,
                                 QVariantList& binds)
{
    // On the server the constraint lets no clash in but those it keeps out of it: the pairs
    // that a kept assignment makes are all there are, read from the few kept rows.
    if (engine == Engine::Postgres) {
        binds << from << to << from << to;
        return QStringLiteral(
            "SELECT k.reservationid, x.reservationid FROM reservationtable k JOIN "
            "reservationtable x ON x.tableid = k.tableid AND x.reservationid <> k.reservationid "
            "AND x.stay && k.stay WHERE k.clashkept AND (k.stay && orlenza_stay(2, ?, ?) OR "
            "x.stay && orlenza_stay(2, ?, ?))");
    }
    // The live reservations near the span, with their tables, taken once; each is then paired
    // with the others on its tables.
    binds << from << to;
    return QStringLiteral(
               "WITH near(ID, TableID, ReservationDate, ReservationToDate) AS MATERIALIZED "
               "(SELECT r.ID, rt.TableID, r.ReservationDate, r.ReservationToDate FROM "
               "Reservation r JOIN ReservationTable rt ON rt.ReservationID = r.ID WHERE "
               "r.ReservationDate BETWEEN datetime(julianday(?) - max(0, ifnull((SELECT "
               "max(julianday(ReservationToDate) - julianday(ReservationDate)) FROM "
               "Reservation), 0)) - 0.0001) AND datetime(julianday(?) + max(0, -ifnull((SELECT "
               "min(julianday(ReservationToDate) - julianday(ReservationDate)) FROM "
               "Reservation), 0)) + 0.0001) AND r.ReservationStatusID NOT IN (5, 6)) "
               "SELECT DISTINCT a.ID FROM near a JOIN near b ON b.TableID = a.TableID AND "
               "b.ID <> a.ID WHERE ") +
           clashWith(QStringLiteral("b"), QStringLiteral("a.ReservationDate"),
                     QStringLiteral("a.ReservationToDate"));
}

namespace
{

// What one reservation row adds to the totals (sign 1) or takes away from them (sign -1);
// `row` is new or old in a trigger, or a table alias. A start's day is its first ten
// characters, as the day view's ranges place it; the reports leave out days that are no date.
struct TotalsTerms {
    QString day;
    QString guests;
    QString live;
    QString customer;
};

TotalsTerms totalsTerms(const QString& row)
{
    return {QStringLiteral("coalesce(substr(%1.ReservationDate, 1, 10), '')").arg(row),
            QStringLiteral("CAST(coalesce(%1.NoGuests, 0) AS INTEGER)").arg(row),
            QStringLiteral("(CASE WHEN %1.ReservationStatusID <> 5 THEN 1 ELSE 0 END)").arg(row),
            QStringLiteral("coalesce(%1.CustomerID, 0)").arg(row)};
}

// The book file's trigger body for one row: add to (or open) the row of its day and of its
// customer, then drop a row that no reservation counts in any more.
QString sqliteTotalsBody(const QString& row, int sign, const QString& from = QString())
{
    const TotalsTerms t = totalsTerms(row);
    const QString s = QString::number(sign);
    const QString source =
        from.isEmpty() ? QStringLiteral("VALUES (%1)") : QStringLiteral("SELECT %1 ") + from;
    // A live reservation counts for its customer's referral on its day too.
    const QString referralSource =
        from.isEmpty()
            ? QStringLiteral("FROM Customer c WHERE c.ID = %1.CustomerID").arg(row)
            : QStringLiteral("FROM Reservation r JOIN Customer c ON c.ID = r.CustomerID WHERE "
                             "r.ID = new.ID");
    const QString referral =
        QStringLiteral("INSERT INTO ReferralDayTotal (Day, ReferralID, LiveReservations) SELECT "
                       "%1, coalesce(c.ReferralID, 0), %2 %3 AND %4 = 1 ON CONFLICT (Day, "
                       "ReferralID) DO UPDATE SET LiveReservations = LiveReservations + "
                       "excluded.LiveReservations; "
                       "DELETE FROM ReferralDayTotal WHERE LiveReservations <= 0 AND Day = %5; ")
            .arg(t.day, s, referralSource, t.live,
                 from.isEmpty() ? t.day : QStringLiteral("(SELECT %1 %2)").arg(t.day, from));
    return referral +
           QStringLiteral(
               "INSERT INTO ReservationDayTotal (Day, Reservations, Guests, LiveReservations, "
               "LiveGuests) %1 ON CONFLICT (Day) DO UPDATE SET Reservations = Reservations + "
               "excluded.Reservations, Guests = Guests + excluded.Guests, LiveReservations = "
               "LiveReservations + excluded.LiveReservations, LiveGuests = LiveGuests + "
               "excluded.LiveGuests; "
               "DELETE FROM ReservationDayTotal WHERE Reservations <= 0 AND Day = %2; "
               "INSERT INTO CustomerReservationTotal (CustomerID, Reservations) %3 ON CONFLICT "
               "(CustomerID) DO UPDATE SET Reservations = Reservations + excluded.Reservations; "
               "DELETE FROM CustomerReservationTotal WHERE Reservations <= 0 AND CustomerID = %4; ")
               .arg(source.arg(QStringLiteral("%1, %2, %2 * %3, %2 * %4, %2 * %4 * %3")
                                   .arg(t.day, s, t.guests, t.live)),
                    from.isEmpty() ? t.day : QStringLiteral("(SELECT %1 %2)").arg(t.day, from),
                    source.arg(QStringLiteral("%1, %2").arg(t.customer, s)),
                    from.isEmpty() ? t.customer
                                   : QStringLiteral("(SELECT %1 %2)").arg(t.customer, from));
}

// A customer's live reservations per day, taken from (sign -1) or given to (sign 1) the
// referral of `row` (old or new in a trigger on Customer).
QString sqliteReferralMove(const QString& row, int sign)
{
    const TotalsTerms t = totalsTerms(QStringLiteral("r"));
    return QStringLiteral("INSERT INTO ReferralDayTotal (Day, ReferralID, LiveReservations) "
                          "SELECT %1, coalesce(%2.ReferralID, 0), %3 * count(*) FROM Reservation "
                          "r WHERE r.CustomerID = %2.ID AND %4 = 1 GROUP BY %1 ON CONFLICT (Day, "
                          "ReferralID) DO UPDATE SET LiveReservations = LiveReservations + "
                          "excluded.LiveReservations; ")
        .arg(t.day, row, QString::number(sign), t.live);
}

} // namespace

QStringList reportTotalsStatements(Engine engine)
{
    // Built anew from the book whenever the step runs, as for a book whose version was set
    // back by hand.
    QStringList statements;
    if (engine == Engine::Postgres)
        statements << QStringLiteral("DROP TRIGGER IF EXISTS customerreferraltotals ON customer")
                   << QStringLiteral("DROP FUNCTION IF EXISTS orlenza_move_referral()")
                   << QStringLiteral("DROP TRIGGER IF EXISTS reservationtotals ON reservation")
                   << QStringLiteral("DROP FUNCTION IF EXISTS orlenza_count_reservations()")
                   << QStringLiteral("DROP FUNCTION IF EXISTS orlenza_count_reservation(text, "
                                     "bigint, bigint, bigint, integer)");
    else {
        for (const char* trigger : {"Added", "Removed", "Changed", "Replaced"})
            statements << QStringLiteral("DROP TRIGGER IF EXISTS ReservationTotals%1")
                              .arg(QLatin1String(trigger));
        statements << QStringLiteral("DROP TRIGGER IF EXISTS CustomerReferralTotals");
    }
    statements << QStringLiteral("DROP TABLE IF EXISTS ReservationDayTotal")
               << QStringLiteral("DROP TABLE IF EXISTS CustomerReservationTotal")
               << QStringLiteral("DROP TABLE IF EXISTS ReferralDayTotal");
    QStringList tables = {
        QStringLiteral("CREATE TABLE ReservationDayTotal (Day TEXT NOT NULL PRIMARY KEY, "
                       "Reservations INTEGER NOT NULL, Guests INTEGER NOT NULL, "
                       "LiveReservations INTEGER NOT NULL, LiveGuests INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE CustomerReservationTotal (CustomerID INTEGER NOT NULL "
                       "PRIMARY KEY, Reservations INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX CustomerReservationTotalRank ON CustomerReservationTotal "
                       "(Reservations, CustomerID)"),
        // Live reservations per day and referral of their customers: 0 for none.
        QStringLiteral("CREATE TABLE ReferralDayTotal (Day TEXT NOT NULL, ReferralID INTEGER NOT "
                       "NULL, LiveReservations INTEGER NOT NULL, PRIMARY KEY (Day, ReferralID))")};
    if (engine == Engine::Postgres) {
        for (QString& statement : tables)
            statement = SqlDialect::definition(statement);
    }
    statements << tables;
    // Filled once from the book as it stands; the triggers keep them from here on.
    const TotalsTerms t = totalsTerms(QStringLiteral("r"));
    statements << QStringLiteral(
                      "INSERT INTO ReservationDayTotal (Day, Reservations, Guests, "
                      "LiveReservations, LiveGuests) SELECT %1, count(*), sum(%2), sum(%3), "
                      "sum(%2 * %3) FROM Reservation r GROUP BY %1")
                      .arg(t.day, t.guests, t.live)
               << QStringLiteral("INSERT INTO CustomerReservationTotal (CustomerID, Reservations) "
                                 "SELECT %1, count(*) FROM Reservation r GROUP BY %1")
                      .arg(t.customer)
               << QStringLiteral(
                      "INSERT INTO ReferralDayTotal (Day, ReferralID, LiveReservations) "
                      "SELECT %1, coalesce(c.ReferralID, 0), count(*) FROM Reservation r "
                      "JOIN Customer c ON c.ID = r.CustomerID WHERE %2 = 1 GROUP BY %1, "
                      "coalesce(c.ReferralID, 0)")
                      .arg(t.day, t.live);
    if (engine == Engine::Postgres)
        return statements + SqlDialect::serverReportTotals();
    const QString neww = QStringLiteral("new");
    const QString old = QStringLiteral("old");
    statements
        << QStringLiteral("CREATE TRIGGER ReservationTotalsAdded AFTER INSERT ON Reservation "
                          "BEGIN %1END")
               .arg(sqliteTotalsBody(neww, 1))
        << QStringLiteral("CREATE TRIGGER ReservationTotalsRemoved AFTER DELETE ON Reservation "
                          "BEGIN %1END")
               .arg(sqliteTotalsBody(old, -1))
        << QStringLiteral("CREATE TRIGGER ReservationTotalsChanged AFTER UPDATE OF "
                          "ReservationDate, NoGuests, ReservationStatusID, CustomerID ON "
                          "Reservation BEGIN %1%2END")
               .arg(sqliteTotalsBody(old, -1), sqliteTotalsBody(neww, 1))
        // Another tool's INSERT OR REPLACE removes the row it replaces without a delete
        // trigger; its share is taken away first.
        << QStringLiteral("CREATE TRIGGER ReservationTotalsReplaced BEFORE INSERT ON Reservation "
                          "WHEN EXISTS (SELECT 1 FROM Reservation WHERE ID = new.ID) BEGIN %1END")
               .arg(sqliteTotalsBody(QStringLiteral("r"), -1,
                                     QStringLiteral("FROM Reservation r WHERE r.ID = new.ID")))
        // A customer who changes referral takes the live reservations along.
        << QStringLiteral(
               "CREATE TRIGGER CustomerReferralTotals AFTER UPDATE OF ReferralID ON Customer WHEN "
               "old.ReferralID IS NOT new.ReferralID BEGIN %1%2"
               "DELETE FROM ReferralDayTotal WHERE LiveReservations <= 0 AND ReferralID = "
               "coalesce(old.ReferralID, 0); END")
               .arg(sqliteReferralMove(old, -1), sqliteReferralMove(neww, 1));
    return statements;
}

QStringList bookingGuardNames()
{
    return {QStringLiteral("GuardTableAdded"), QStringLiteral("GuardTableChanged"),
            QStringLiteral("GuardStayChanged"), QStringLiteral("GuardReservationAdded")};
}

QStringList bookingGuardStatements(Engine engine)
{
    const QStringList names = bookingGuardNames();
    if (engine == Engine::Postgres)
        return SqlDialect::serverBookingGuards(names, DoubleBookingRefusal);
    QStringList statements;
    for (const QString& name : names)
        statements << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name);
    // A reservation's holdings change only when its times or id move, or when it comes back
    // to a live status; a change between live statuses is not tested again, so a clash the
    // book held before the guards stays as it was until someone moves it.
    const QString stay =
        QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF ID, ReservationDate, "
                       "ReservationToDate, ReservationStatusID ON Reservation FOR EACH ROW WHEN "
                       "NEW.ReservationStatusID NOT IN (5, 6) AND (OLD.ReservationStatusID IN "
                       "(5, 6) OR NEW.ReservationDate IS NOT OLD.ReservationDate OR "
                       "NEW.ReservationToDate IS NOT OLD.ReservationToDate OR NEW.ID IS NOT "
                       "OLD.ID) AND ")
            .arg(names[2]) +
        ownTablesHeldElsewhere() + refusal();
    // A reservation written whole (a replace, or an insert under an id that rows of
    // ReservationTable already name) arrives holding those tables.
    const QString added = QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON Reservation FOR EACH "
                                         "ROW WHEN NEW.ReservationStatusID NOT IN (5, 6) AND ")
                              .arg(names[3]) +
                          ownTablesHeldElsewhere() + refusal();
    statements << assignmentGuard(names[0], QStringLiteral("INSERT"))
               << assignmentGuard(names[1], QStringLiteral("UPDATE OF ReservationID, TableID"))
               << stay << added;
    return statements;
}
