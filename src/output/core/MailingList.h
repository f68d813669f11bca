#pragma once

#include "output/core/OutputFile.h"

#include <QString>

class Database;
class Progress;

namespace MailingList
{

// Every customer's e-mail address that is neither empty nor missing, in address order and as
// often as it occurs, joined by ", ": no quotes, no line end.
QString addresses(const Database& db);
// The same text to `out` a piece at a time; false when `progress` asked to stop.
bool write(const Database& db, const OutputFile::Sink& out, Progress& progress);

} // namespace MailingList
