#pragma once

#include <QMap>
#include <QString>

// A PostgreSQL connection string in either of libpq's forms, key=value pairs or a
// postgresql:// URI, read by libpq's own parser; and the masking of the secrets such a string
// may carry, wherever it is shown or written.
namespace ConnectionString
{

struct Parsed {
    bool ok = false;
    // Why libpq could not read the string, its secrets masked; empty when it could.
    QString error;
    // Whether it names a password (or another secret libpq hides). A string libpq cannot read
    // counts when anything in it looks like one, so that nothing of it is ever shown.
    bool namesPassword = false;
    // The keywords the string gives, with their values as libpq read them (URI parts decoded).
    QMap<QString, QString> options;

    // The options as key='value' pairs, quoted as libpq reads them.
    QString normalized() const;
};

// Reads the string as libpq will; surrounding spaces are ignored. In the key=value form a
// semicolon separates pairs as a space does, as Qt's driver has always read it.
Parsed parse(const QString& connection);

// The text with the value of every password replaced by a fixed mask: key=value pairs (quoted
// or not, in any case), a URI's user:password@ and its password= parameter. Works on any text
// that holds a connection string, such as a message or an error report.
QString mask(const QString& text);

} // namespace ConnectionString
