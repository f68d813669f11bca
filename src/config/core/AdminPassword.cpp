/*
 * Keeps the configuration password either as plain text or as a libsodium argon2 string.
 * storedFormOf hashes a password with the interactive limits, and hashStoredPassword turns a
 * stored plain password into that form. matches compares plain text directly, but refuses a hash
 * that isDamaged rejects before libsodium verifies it. isDamaged checks the string's shape, length
 * and parameters, and damagedText tells the user how to clear a broken entry.
 */
#include "config/core/AdminPassword.h"

#include "base/core/Settings.h"

#include <QRegularExpression>
#include <sodium.h>
#include <stdexcept>

namespace AdminPassword
{

namespace
{

void startSodium()
{
    // sodium_init returns 1 when libsodium has already started, so calling it before every use is
    // harmless.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
}

// Argon2's own bound on lanes.
constexpr unsigned long long MaxLanes = 0xFFFFFF;

struct Limits {
    unsigned long long minOps;
    unsigned long long maxOps;
    unsigned long long minMemory;
    unsigned long long maxMemory;
};

} // namespace

bool isDamaged(const QString& stored)
{
    // Plain text is not a hash, so it never counts as damaged.
    if (!isHash(stored))
        return false;
    // libsodium's form: $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>, base64
    // without padding.
    static const QRegularExpression form(QStringLiteral(R"(^\$(argon2id|argon2i)\$v=19)"
                                                        R"(\$m=(\d{1,10}),t=(\d{1,10}),p=(\d{1,8}))"
                                                        R"(\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+$)"));
    const QRegularExpressionMatch m = form.match(stored);
    // The string and its terminating zero must fit libsodium's crypto_pwhash_STRBYTES buffer.
    if (!m.hasMatch() || stored.size() >= crypto_pwhash_STRBYTES)
        return true;
    // The accepted range for the algorithm the string names runs from its MIN limits to its
    // MODERATE limits.
    const Limits limits =
        m.captured(1) == QLatin1String("argon2id")
            ? Limits{crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_OPSLIMIT_MODERATE,
                     crypto_pwhash_argon2id_MEMLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MODERATE}
            : Limits{crypto_pwhash_argon2i_OPSLIMIT_MIN, crypto_pwhash_argon2i_OPSLIMIT_MODERATE,
                     crypto_pwhash_argon2i_MEMLIMIT_MIN, crypto_pwhash_argon2i_MEMLIMIT_MODERATE};
    // For example, m=65536 gives 67108864 bytes; ten digits times 1024 still fits in 64 bits.
    const unsigned long long memory = m.captured(2).toULongLong() * 1024; // stored in KiB
    const unsigned long long ops = m.captured(3).toULongLong();
    const unsigned long long lanes = m.captured(4).toULongLong();
    return memory < limits.minMemory || memory > limits.maxMemory || ops < limits.minOps ||
           ops > limits.maxOps || lanes < 1 || lanes > MaxLanes;
}

QString storedFormOf(const QString& password)
{
    // An empty password is stored empty, with no hash.
    if (password.isEmpty())
        return {};
    startSodium();
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing the password");
    // The string written by crypto_pwhash_str is ASCII, so reading it as Latin-1 keeps it
    // unchanged.
    return QString::fromLatin1(hash);
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool matches(const QString& stored, const QString& typed)
{
    // A plain stored password must match exactly.
    if (!isHash(stored))
        return stored == typed;
    if (isDamaged(stored))
        return false;
    startSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    // crypto_pwhash_str_verify returns 0 only when the typed text matches the hash.
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

void hashStoredPassword(Settings& settings)
{
    const QString stored = settings.adminPassword();
    // Empty and already hashed values are left alone, so repeated calls hash nothing twice.
    if (!stored.isEmpty() && !isHash(stored))
        settings.setAdminPassword(storedFormOf(stored));
}

QString damagedText(const Settings& settings)
{
    return QStringLiteral("The stored configuration password is damaged and cannot be checked, so "
                          "the configuration cannot be opened.\n\nTo set a new password, close "
                          "Orlenza, delete the line that starts with \"AdminPassword=\" from "
                          "the [Config] section of the settings file\n") +
           settings.fileName() +
           QStringLiteral("\nthen start Orlenza again and choose Tools > Add Configuration "
                          "Password...");
}

} // namespace AdminPassword
