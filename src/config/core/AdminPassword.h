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
// A hash that cannot be checked: not well formed, or asking for more work or memory than the
// moderate limits, which would freeze the window at every attempt. No password matches it.
bool isDamaged(const QString& stored);
// Exact, case-sensitive comparison of the typed text with the stored password.
bool matches(const QString& stored, const QString& typed);
// Replaces a password kept in the clear by its hash.
void hashStoredPassword(Settings& settings);
// What to tell the user when the stored hash is damaged: how to set a new password.
QString damagedText(const Settings& settings);

} // namespace AdminPassword
