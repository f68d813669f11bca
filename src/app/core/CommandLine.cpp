/*
 * Declares the --book, --server and --copy-book-to options on one parser. Once the caller has
 * parsed the arguments through parser(), apply turns the run-only choices into overrides on
 * Settings, and neither override is saved.
 */
#include "app/core/CommandLine.h"

#include "base/core/Settings.h"

#include <QFileInfo>

// Each option takes one value, named in --help by the option's third argument.
CommandLine::CommandLine()
    : m_book(QStringLiteral("book"),
             QStringLiteral("Open the book in <folder> for this run only (not saved)."),
             QStringLiteral("folder")),
      m_server(QStringLiteral("server"),
               QStringLiteral("Open the book on a PostgreSQL server for this run only (not "
                              "saved), e.g. \"host=db1 dbname=orlenza user=host1\". The "
                              "password comes from ~/.pgpass."),
               QStringLiteral("connection")),
      m_copyTo(QStringLiteral("copy-book-to"),
               QStringLiteral("Copy the book on this computer to the empty PostgreSQL database "
                              "<connection> names (a libpq connection string), then exit."),
               QStringLiteral("connection"))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Orlenza keeps a restaurant's reservation book."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOption(m_book);
    m_parser.addOption(m_server);
    m_parser.addOption(m_copyTo);
}

void CommandLine::apply(Settings& settings) const
{
    // --server alone sets only the server override; the folder path is left as stored.
    if (m_parser.isSet(m_server))
        settings.setServerOverride(m_parser.value(m_server));
    // With both --book and --server given, the server override set above stands and the folder
    // path is still set.
    if (!m_parser.isSet(m_book))
        return;
    // A folder named for this run means the book on this computer.
    if (!m_parser.isSet(m_server))
        settings.setServerOverride(QString());
    // Absolute, so that a later change of working folder cannot move the book.
    settings.setDbPathOverride(QFileInfo(m_parser.value(m_book)).absoluteFilePath());
}
