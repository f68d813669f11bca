#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The tip of the day file: plain UTF-8 text, one tip per line.
namespace Tips
{

inline const QString FileName = QStringLiteral("TipOfTheDay.txt");

// Where the tips are: an installed or local copy of the file first, else the copy built into
// the program.
QString filePath();
// Every line is a tip, empty lines included; nothing when the file cannot be read.
std::optional<QStringList> load(const QString& path);
// The tip after `current`, from 1 to count: the first after the last, for a number outside
// the list and for an empty list.
int next(int current, int count);

} // namespace Tips
