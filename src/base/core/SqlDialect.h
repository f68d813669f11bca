#pragma once

#include <QString>
#include <QStringList>

// The engines a book can live on. The program's statements are written once, in SQLite's
// dialect; everything the server engine needs said differently is here.
enum class Engine { Sqlite, Postgres };

namespace SqlDialect
{

// The statement as the engine runs it. For the server: bracketed names become quoted lower-
// case names, SQLite's null-safe IS / IS NOT between values become IS [NOT] DISTINCT FROM, and
// CROSS JOIN ... ON (SQLite's way of fixing the join order) a plain JOIN.
QString statement(Engine engine, const QString& sql);

// A table or index definition of the book as the server needs it: serial ids, text compared
// by code point like SQLite, BYTEA for BLOB, the server's clock for a default time.
QString definition(const QString& sql);

// Functions of SQLite's the statements use (julianday, datetime, ifnull, instr, two-argument
// min/max, group_concat), the version table, and the change notices. Run on an empty server
// database before the book's first tables.
QStringList serverFoundation();

// Triggers that send a change notice when reservations, their tables or customers change.
QStringList serverChangeNotices();

// The booking guards on the server: the first guards' triggers dropped, then an exclusion
// constraint over each table assignment and the stay it carries, which triggers keep equal to
// its reservation's. refusal is the text the triggers raise.
QStringList serverBookingGuards(const QStringList& names, const QString& refusal);

// Gives every table assignment its reservation's stay, keeping out of the constraint the
// assignments that clash with an earlier one; for rows written with the triggers off (a
// copied book, generated rows).
QString serverHeldStays();
// The server's triggers that keep the reports' totals (the tables are made and filled before).
QStringList serverReportTotals();

// What the booking page needs on the server: the book's own trigger functions run as the
// book's owner (so a login that may only book can still write what they keep; they are made
// so, and a book from before is changed here), and the guest is matched in
// the customer file, or added with the referral "Web", by a function that alone reads the
// file. Its indexes find a guest by e-mail and by telephone digits.
QStringList serverWebCustomer();

// The name search's index on the server: trigram indexes of the folded names.
QStringList serverNameSearch();

// After a book's rows were written with their ids (first rows, a copied book), every id
// sequence is moved past the highest id.
QStringList serverSequenceResets(const QStringList& tablesWithIds);

// The version of the book's schema: read, and set within the migration's transaction.
QString versionQuery(Engine engine);
QString versionUpdate(Engine engine, int version);

// The channel that carries change notices between terminals.
QString changeChannel();

} // namespace SqlDialect
