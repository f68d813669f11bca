#pragma once

#include <QString>

class Settings;

// The configuration password. The settings keep a salted slow hash of it, never the password;
// an empty stored value means that no password is set.
namespace AdminPassword
{

// The stored form of a password: empty for none, otherwise its hash.
QString storedFormOf(const QString& password);
// Whether the stored value is a hash (older settings may still hold the password itself).
bool isHash(const QString& stored);
// Exact, case-sensitive comparison of the typed text with the stored password.
bool matches(const QString& stored, const QString& typed);
// Replaces a password kept in the clear by its hash.
void hashStoredPassword(Settings& settings);

} // namespace AdminPassword
