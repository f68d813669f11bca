#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

class Settings;

// The program's command line: --help, --version, --book PATH and --server CONNECTION.
class CommandLine
{
public:
    CommandLine();

    QCommandLineParser& parser() { return m_parser; }

    // Applies what was parsed to the run: --book points this run at a folder, not saved.
    void apply(Settings& settings) const;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_book;
    QCommandLineOption m_server;
};
