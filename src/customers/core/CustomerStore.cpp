/*
 * Reads and writes the Customer table for the profile screen and decides whether a customer may be
 * deleted. The TextColumns table ties each text column to its CustomerRecord field. Every
 * statement walks it in the same order, so the SELECT list, the values read back and the fields
 * written always line up, and the two id columns follow it. insert and update write every field,
 * while updateEdited writes only the changed ones. Both updates go through updateFields, which,
 * like insert, passes the fields through withCustomerSortKeys. checkDeletion is asked before
 * remove, and the list panel turns its answer into a refusal, a question or a plain delete.
 */
#include "customers/core/CustomerStore.h"

#include "base/core/MealPeriods.h"
#include "base/core/Schema.h"
#include "customers/core/CustomerList.h"
#include "data/core/Values.h"

namespace CustomerStore
{

namespace
{

// Text columns with the field each stands for, in the order the statements use them.
struct TextColumn {
    // The column name as the SQL spells it, taken as Latin-1 text.
    const char* column;
    // A pointer to member, so one loop can read or set the matching field of any record with
    // record.*field.
    QString CustomerRecord::*field;
};
// There are seventeen entries, so read() finds their values at positions 0 to 16, ReferralID at 17
// and CustomerTypeID at 18. A column added here is read, inserted and compared with no other
// change.
const TextColumn TextColumns[] = {
    {"FirstName", &CustomerRecord::firstName},
    {"LastName", &CustomerRecord::lastName},
    {"Address1", &CustomerRecord::address1},
    {"Address2", &CustomerRecord::address2},
    {"City", &CustomerRecord::city},
    {"State", &CustomerRecord::state},
    {"PostCode", &CustomerRecord::postcode},
    {"Country", &CustomerRecord::country},
    {"Phone", &CustomerRecord::phone},
    {"Email", &CustomerRecord::email},
    {"BusinessName", &CustomerRecord::businessName},
    {"Mobile", &CustomerRecord::mobile},
    {"Fax", &CustomerRecord::fax},
    {"RoomNo", &CustomerRecord::roomNo},
    {"AccountNo", &CustomerRecord::accountNo},
    {"Salutation", &CustomerRecord::salutation},
    {"Preferences", &CustomerRecord::preferences},
};

QStringList columnNames()
{
    QStringList names;
    for (const TextColumn& c : TextColumns)
        names << QString::fromLatin1(c.column);
    return names;
}

QVariant textValue(const QString& text)
{
    // Empty boxes are stored as empty texts, not as nothing.
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

// A record with no referral is saved with DefaultReferralId, so reading it back gives 3 rather
// than nothing.
qint64 referralOf(const CustomerRecord& c)
{
    return c.referralId.value_or(DefaultReferralId);
}

qint64 customerTypeOf(const CustomerRecord& c)
{
    return c.customerTypeId.value_or(DefaultCustomerTypeId);
}

// A NULL id column reads as no choice rather than as 0.
std::optional<qint64> optionalId(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// Builds one SET clause, binding the values in the same order as the columns and the id last for
// the WHERE. An empty list never arrives here: update always passes every column, and updateEdited
// returns before calling when nothing changed.
void updateFields(const Database& db, qint64 customerId, const FieldList& fields)
{
    QStringList sets;
    QVariantList binds;
    for (const auto& [column, value] : withCustomerSortKeys(fields)) {
        sets << column + QStringLiteral(" = ?");
        binds << value;
    }
    binds << customerId;
    db.execute(QStringLiteral("UPDATE Customer SET ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" WHERE ID = ?"),
               binds);
}

} // namespace

std::optional<CustomerRecord> read(const Database& db, qint64 customerId)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT ") + columnNames().join(QStringLiteral(", ")) +
                               QStringLiteral(", ReferralID, CustomerTypeID FROM Customer "
                                              "WHERE ID = ?"),
                           {customerId});
    // An id with no row gives nothing rather than a blank record.
    if (!q.next())
        return std::nullopt;
    CustomerRecord c;
    int i = 0;
    for (const TextColumn& column : TextColumns)
        c.*column.field = NullToText(q.value(i++));
    c.referralId = optionalId(q.value(i++));
    c.customerTypeId = optionalId(q.value(i));
    return c;
}

qint64 insert(const Database& db, const CustomerRecord& customer)
{
    FieldList fields;
    for (const TextColumn& column : TextColumns)
        fields.push_back({QString::fromLatin1(column.column), textValue(customer.*column.field)});
    fields.push_back({QStringLiteral("ReferralID"), referralOf(customer)});
    fields.push_back({QStringLiteral("CustomerTypeID"), customerTypeOf(customer)});
    return db.insert(QStringLiteral("Customer"), withCustomerSortKeys(fields));
}

void update(const Database& db, qint64 customerId, const CustomerRecord& customer)
{
    FieldList fields;
    for (const TextColumn& column : TextColumns)
        fields.push_back({QString::fromLatin1(column.column), textValue(customer.*column.field)});
    fields.push_back({QStringLiteral("ReferralID"), referralOf(customer)});
    fields.push_back({QStringLiteral("CustomerTypeID"), customerTypeOf(customer)});
    updateFields(db, customerId, fields);
}

// A referral cleared in the window (shown 5, edited none) counts as a change and is written as the
// default 3. One that was unset and is still unset is left as stored, even if that is NULL.
bool updateEdited(const Database& db, qint64 customerId, const CustomerRecord& shown,
                  const CustomerRecord& edited)
{
    FieldList changed;
    for (const TextColumn& column : TextColumns) {
        if (edited.*column.field != shown.*column.field)
            changed.push_back(
                {QString::fromLatin1(column.column), textValue(edited.*column.field)});
    }
    if (edited.referralId != shown.referralId)
        changed.push_back({QStringLiteral("ReferralID"), referralOf(edited)});
    if (edited.customerTypeId != shown.customerTypeId)
        changed.push_back({QStringLiteral("CustomerTypeID"), customerTypeOf(edited)});
    if (changed.isEmpty())
        return false;
    updateFields(db, customerId, changed);
    return true;
}

// Counts from the start of today, so a reservation at noon today already blocks deletion. The
// second count is reached only when the first is zero, so every reservation it can find lies
// before today's start.
DeletionCheck checkDeletion(const Database& db, qint64 customerId, const QDate& today)
{
    const QString dayStart = toDbDateTime(MealPeriods::wallClock(today, QTime(0, 0)));
    const qint64 future =
        db.scalar(QStringLiteral("SELECT count(*) FROM reservation WHERE customerid = ? AND "
                                 "ReservationDate >= ?"),
                  {customerId, dayStart})
            .toLongLong();
    if (future > 0)
        return DeletionCheck::FutureReservations;
    const QString dayEnd = toDbDateTime(MealPeriods::wallClock(today, QTime(23, 59)));
    const qint64 past =
        db.scalar(QStringLiteral("SELECT count(*) FROM reservation WHERE customerid = ? AND "
                                 "ReservationDate < ?"),
                  {customerId, dayEnd})
            .toLongLong();
    return past > 0 ? DeletionCheck::PastReservations : DeletionCheck::Free;
}

// Rows are deleted child first. The reservationtable rows are found through their reservations, so
// they must go while those reservations still exist.
void remove(const Database& db, qint64 customerId)
{
    if (customerId == CustomerList::PlaceholderId)
        return;
    db.transaction([&] {
        db.execute(QStringLiteral("DELETE FROM reservationtable WHERE reservationid IN "
                                  "(SELECT id FROM reservation WHERE customerid = ?)"),
                   {customerId});
        db.execute(QStringLiteral("DELETE FROM reservation WHERE customerid = ?"), {customerId});
        db.execute(QStringLiteral("DELETE FROM customer WHERE id = ?"), {customerId});
    });
}

} // namespace CustomerStore
