#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

class Settings;

// The program's command line: --help, --version, --book PATH, --server CONNECTION and
// --copy-book-to CONNECTION.
class CommandLine
{
public:
    CommandLine();

    QCommandLineParser& parser() { return m_parser; }

    // Applies what was parsed to the run: --book points this run at a folder, not saved.
    void apply(Settings& settings) const;

    // --copy-book-to: the run copies the local book to a server and ends, without a window.
    bool copyRequested() const { return m_parser.isSet(m_copyTo); }
    QString copyTarget() const { return m_parser.value(m_copyTo); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_book;
    QCommandLineOption m_server;
    QCommandLineOption m_copyTo;
};
