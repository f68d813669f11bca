#include "app/core/Tips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace Tips
{

QString filePath()
{
    QStringList places = QStandardPaths::locateAll(QStandardPaths::AppDataLocation, FileName,
                                                   QStandardPaths::LocateFile);
    const QDir programDir(QCoreApplication::applicationDirPath());
    places << programDir.filePath(FileName);
#ifdef ORLENZA_DATA_FROM_BIN
    // An installed program: the data folder of its own prefix.
    places << QDir::cleanPath(programDir.filePath(QStringLiteral(ORLENZA_DATA_FROM_BIN)) +
                              QLatin1Char('/') + FileName);
#endif
    for (const QString& place : places) {
        if (QFile::exists(place))
            return place;
    }
    return QStringLiteral(":/tips/") + FileName;
}

std::optional<QStringList> load(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QStringList tips;
    while (!in.atEnd())
        tips << in.readLine();
    return tips;
}

int next(int current, int count)
{
    // Any stored number is safe: one at or past the end, or before the start, wraps to the
    // first, and the last int is never stepped past.
    if (current < 1 || current >= count)
        return 1;
    return current + 1;
}

} // namespace Tips
