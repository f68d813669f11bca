/*
 * Writes one column at a time to an open reservation as the form's fields change, each through its
 * own UPDATE by id, and read loads those same columns back into a Stored. Text fields are parsed
 * with the locale first; when parsing fails nothing is written and false is returned. New
 * customers start from one shared list of empty text columns, which passes through
 * withCustomerSortKeys before the insert. attachNewCustomer creates the customer and links it
 * inside one transaction.
 */
#include "reservations/core/ReservationEdit.h"

#include "base/core/Schema.h"
#include "data/core/Values.h"

namespace ReservationEdit
{

namespace
{

// The column name is pasted into the SQL text while the value and id are bound. Callers here pass
// only fixed column literals.
void writeColumn(const Database& db, const char* column, qint64 reservationId,
                 const QVariant& value)
{
    db.execute(
        QStringLiteral("UPDATE Reservation SET %1 = ? WHERE ID = ?").arg(QLatin1String(column)),
        {value, reservationId});
}

// Fifteen text columns, each set to an empty string. Callers may change entries or append more
// before the insert.
FieldList emptyCustomerTexts()
{
    FieldList fields;
    for (const char* column :
         {"FirstName", "LastName", "Address1", "Address2", "City", "State", "PostCode", "Country",
          "Phone", "Email", "BusinessName", "Salutation", "RoomNo", "AccountNo", "Preferences"})
        fields.push_back({QString::fromLatin1(column), QStringLiteral("")});
    return fields;
}

} // namespace

std::optional<Stored> read(const Database& db, qint64 reservationId)
{
    QSqlQuery q =
        db.query(QStringLiteral("SELECT VenueID, takenby, price, SpecialOccassionID, MealPlanID, "
                                "ReservationDate, ReservationToDate, NoGuests, CustomerID "
                                "FROM Reservation WHERE ID = ?"),
                 {reservationId});
    // An id that matches no row gives nullopt rather than a Stored holding its defaults.
    if (!q.next())
        return std::nullopt;
    Stored s;
    s.venueId = q.value(0).toLongLong();
    s.takenBy = NullToText(q.value(1));
    // A null price leaves priceCents empty, so "no price" stays distinct from a price of 0.
    if (!q.value(2).isNull())
        s.priceCents = q.value(2).toLongLong();
    s.occasionId = q.value(3).toLongLong();
    s.mealPlanId = q.value(4).toLongLong();
    s.start = fromDbDateTime(q.value(5));
    s.end = fromDbDateTime(q.value(6));
    s.covers = q.value(7).toInt();
    s.customerId = q.value(8).toLongLong();
    return s;
}

bool writeCovers(const Database& db, qint64 reservationId, const QString& text,
                 const QLocale& locale)
{
    const std::optional<int> covers = parseCovers(text, locale);
    // A failed parse returns before any write, so the stored covers keep their old value.
    if (!covers)
        return false;
    writeColumn(db, "NoGuests", reservationId, *covers);
    return true;
}

void writeTakenBy(const Database& db, qint64 reservationId, const QString& text)
{
    writeColumn(db, "takenby", reservationId, text);
}

bool writePrice(const Database& db, qint64 reservationId, const QString& text,
                const QLocale& locale)
{
    const std::optional<qint64> cents = parseMoney(text, locale);
    if (!cents)
        return false;
    // The amount is stored as a whole number of cents, taken from the locale-aware parse.
    writeColumn(db, "price", reservationId, *cents);
    return true;
}

void writeOccasion(const Database& db, qint64 reservationId, qint64 occasionId)
{
    writeColumn(db, "SpecialOccassionID", reservationId, occasionId);
}

void writeMealPlan(const Database& db, qint64 reservationId, qint64 mealPlanId)
{
    writeColumn(db, "MealPlanID", reservationId, mealPlanId);
}

void writeVenue(const Database& db, qint64 reservationId, qint64 venueId)
{
    writeColumn(db, "VenueID", reservationId, venueId);
}

void attachCustomer(const Database& db, qint64 reservationId, qint64 customerId)
{
    writeColumn(db, "CustomerID", reservationId, customerId);
}

qint64 createEmptyCustomer(const Database& db)
{
    // Only the empty texts and sort keys are given; every other column takes the table's default.
    return db.insert(QStringLiteral("Customer"), withCustomerSortKeys(emptyCustomerTexts()));
}

qint64 attachNewCustomer(const Database& db, qint64 reservationId)
{
    qint64 id = 0;
    db.transaction([&] {
        FieldList fields = emptyCustomerTexts();
        for (auto& field : fields) {
            // Salutation is the only shared entry this path changes. Mobile, Fax and the referral
            // and type ids are added only here.
            if (field.first == QLatin1String("Salutation"))
                field.second = QStringLiteral("Mr");
        }
        fields.push_back({QStringLiteral("Mobile"), QStringLiteral("")});
        fields.push_back({QStringLiteral("Fax"), QStringLiteral("")});
        fields.push_back({QStringLiteral("ReferralID"), 3});
        fields.push_back({QStringLiteral("CustomerTypeID"), 1});
        // The sort keys are added to the finished list, after the salutation and extra columns are
        // set.
        id = db.insert(QStringLiteral("Customer"), withCustomerSortKeys(fields));
        // Linking inside the same transaction means a failure in either step leaves neither the
        // new customer nor the link behind.
        attachCustomer(db, reservationId, id);
    });
    return id;
}

} // namespace ReservationEdit
