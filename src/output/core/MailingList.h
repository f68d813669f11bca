#pragma once

#include <QString>

class Database;

namespace MailingList
{

// Every customer's e-mail address that is neither empty nor missing, in address order and as
// often as it occurs, joined by ", ": no quotes, no line end.
QString addresses(const Database& db);

} // namespace MailingList
