#pragma once

#include "base/core/Database.h"

#include <QString>

// The login the booking page's service runs as: it may read what availability needs and make
// or cancel web bookings, and nothing else (no customer file, no configuration, no deletes).
namespace WebAccess
{

// A plain lower-case name of at most 63 characters, so it reads the same quoted or not.
bool isRoleName(const QString& name);

// Makes the login on the book's server, or gives an existing one exactly these rights; run by
// the book's owner. It gets no password here: the owner sets one with psql's \password, which
// sends only its hash, or lets it in by peer authentication.
void setUpRole(const Database& db, const QString& name);

} // namespace WebAccess
