/*
 * Checks how SqlDialect rewrites the program's sqlite statements and table definitions for a
 * PostgreSQL server. statement() turns bracketed names into double-quoted ones and IS comparisons
 * into null-safe DISTINCT FROM forms. It adds explicit NULL placement to ORDER BY items and drops
 * the CROSS JOIN keyword, while text in string literals stays as written. For Engine::Sqlite the
 * text comes back unchanged. definition() maps column types, text collation and index column order
 * for table and index definitions.
 */
#include "base/core/SqlDialect.h"

#include <QtTest>

// The program's statements as the server is given them.
class TestSqlDialect : public QObject
{
    Q_OBJECT

private slots:
    void serverStatements_data();
    void serverStatements();
    void sqliteStatementsAreUntouched();
    void definitions_data();
    void definitions();
};

void TestSqlDialect::serverStatements_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("server");
    // Bracketed names may be reserved words such as top and table; the alias t is not quoted.
    QTest::newRow("bracketed names") << "SELECT [top] FROM [table] t"
                                     << "SELECT \"top\" FROM \"table\" t";
    // IS with a value or parameter becomes a null-safe comparison; IS NULL and IS NOT NULL are
    // left unchanged.
    QTest::newRow("null-safe comparisons")
        << "SELECT 1 FROM r WHERE r.VenueID IS ? AND a IS NOT b AND c IS NULL AND d IS NOT NULL"
        << "SELECT 1 FROM r WHERE r.VenueID IS NOT DISTINCT FROM ? AND a IS DISTINCT FROM b "
           "AND c IS NULL AND d IS NOT NULL";
    // Brackets, IS and a doubled quote inside string literals are not touched; only the bracketed
    // name outside them is rewritten.
    QTest::newRow("literals kept as written") << "SELECT '[x] IS y' || ?, 'it''s [a]' FROM [b]"
                                              << "SELECT '[x] IS y' || ?, 'it''s [a]' FROM \"b\"";
    // Sqlite sorts missing values below all others while PostgreSQL sorts them above, so each item
    // is given the sqlite placement; the comma inside f(b, c) does not split the item, and LIMIT
    // ends the list.
    QTest::newRow("missing values first ascending, last descending")
        << "SELECT a FROM t ORDER BY a, f(b, c) DESC, id LIMIT ?"
        << "SELECT a FROM t ORDER BY a NULLS FIRST, f(b, c) DESC NULLS LAST, id NULLS FIRST "
           "LIMIT ?";
    // An ORDER BY inside parentheses is rewritten too, and in a window the placement goes before
    // the frame clause.
    QTest::newRow("order inside a subquery and a window")
        << "SELECT (SELECT x FROM t ORDER BY x) AS v, sum(y) OVER (ORDER BY z ROWS BETWEEN "
           "UNBOUNDED PRECEDING AND CURRENT ROW) FROM u"
        << "SELECT (SELECT x FROM t ORDER BY x NULLS FIRST) AS v, sum(y) OVER (ORDER BY z "
           "NULLS FIRST ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) FROM u";
    // PostgreSQL accepts no ON clause after CROSS JOIN, so this becomes a plain JOIN.
    QTest::newRow("join order hint") << "SELECT 1 FROM s CROSS JOIN c ON c.ID = s.k"
                                     << "SELECT 1 FROM s JOIN c ON c.ID = s.k";
}

void TestSqlDialect::serverStatements()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, server);
    QCOMPARE(SqlDialect::statement(Engine::Postgres, sqlite), server);
}

void TestSqlDialect::sqliteStatementsAreUntouched()
{
    const QString sql = QStringLiteral("SELECT [top] FROM [table] WHERE a IS ? ORDER BY a");
    QCOMPARE(SqlDialect::statement(Engine::Sqlite, sql), sql);
}

void TestSqlDialect::definitions_data()
{
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("server");
    // AUTOINCREMENT becomes SERIAL, BLOB becomes BYTEA, and text columns get the "C" collation so
    // comparisons go by byte, as in sqlite's default.
    QTest::newRow("table") << "CREATE TABLE v (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                              "p BLOB)"
                           << "CREATE TABLE v (ID SERIAL PRIMARY KEY, Name TEXT COLLATE \"C\", "
                              "p BYTEA)";
    // Index columns get NULLS FIRST, matching the placement the rewritten ORDER BY clauses ask
    // for.
    QTest::newRow("index") << "CREATE INDEX CustomerName ON Customer (LastNameKey, FirstNameKey)"
                           << "CREATE INDEX CustomerName ON Customer (LastNameKey NULLS FIRST, "
                              "FirstNameKey NULLS FIRST)";
    // An expression in parentheses is left as written, with no NULLS FIRST added inside it.
    QTest::newRow("expression index kept") << "CREATE INDEX L ON R ((julianday(b) - julianday(a)))"
                                           << "CREATE INDEX L ON R ((julianday(b) - julianday(a)))";
}

void TestSqlDialect::definitions()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, server);
    QCOMPARE(SqlDialect::definition(sqlite), server);
}

QTEST_GUILESS_MAIN(TestSqlDialect)
#include "tst_sqldialect.moc"
