#include "config/core/AdminPassword.h"

#include "base/core/Settings.h"

#include <sodium.h>
#include <stdexcept>

namespace AdminPassword
{

namespace
{

void startSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

} // namespace

QString storedFormOf(const QString& password)
{
    if (password.isEmpty())
        return {};
    startSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing the password");
    return QString::fromLatin1(hash);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool matches(const QString& stored, const QString& typed)
{
    if (!isHash(stored))
        return stored == typed;
    startSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

void hashStoredPassword(Settings& settings)
{
    const QString stored = settings.adminPassword();
    if (!stored.isEmpty() && !isHash(stored))
        settings.setAdminPassword(storedFormOf(stored));
}

} // namespace AdminPassword
