/*
 * Reads and writes the per-user settings through a custom file format: Qt composes and parses its
 * own INI text in a scratch file, and the bytes reach the real file only after they are checked.
 * Every read passes through StoredValue, which turns a missing, malformed or out-of-range value
 * into the caller's default. Each access opens a fresh QSettings on the application or executable
 * name, so nothing is cached between calls. The run-only book folder and server overrides live in
 * members and are read before the file.
 */
#include "base/core/Settings.h"

#include "base/core/MealPeriods.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <climits>
#include <cmath>

namespace StoredValue
{

// Integer types are taken as they are, whole doubles are accepted, and text is trimmed and then
// parsed; any other type, bool included, gives the fallback.
int integer(const QVariant& value, int min, int max, int fallback)
{
    bool ok = false;
    qlonglong n = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        n = value.toLongLong(&ok);
        break;
    case QMetaType::Double: {
        // A book may hold 120.0 where 120 was meant; 7.5 minutes is no whole number.
        const double d = value.toDouble();
        // The range is checked on the double before the cast, because casting a value beyond
        // qlonglong's range is undefined.
        ok = std::isfinite(d) && std::trunc(d) == d && d >= min && d <= max;
        n = ok ? static_cast<qlonglong>(d) : 0;
        break;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // A byte array converts through toString, so " 12 " gives 12, but "12abc" fails and gives
        // the fallback.
        n = value.toString().trimmed().toLongLong(&ok);
        break;
    default:
        break;
    }
    // Integers from the first case are range-checked only here, so a stored 5000000000 with max
    // 100 gives the fallback rather than a truncated int.
    return ok && n >= min && n <= max ? static_cast<int>(n) : fallback;
}

// A real bool is used as it is; anything else is read as text, so "TRUE", " false " and "0.0" each
// give a result, while "yes" gives the fallback.
bool flag(const QVariant& value, bool fallback)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = text(value, QString()).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    // A parse that yields infinity or NaN gives the fallback instead of counting as non-zero.
    return ok && std::isfinite(n) ? n != 0.0 : fallback;
}

// Only scalar types and string lists count as text; a bool or any other type returns the fallback
// at once.
QString text(const QVariant& value, const QString& fallback, int maxLength)
{
    QString t;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        t = value.toString();
        break;
    case QMetaType::QStringList:
        // A list stored as a and b comes back as "a,b".
        t = value.toStringList().join(QLatin1Char(','));
        break;
    default:
        return fallback;
    }
    // Whitespace-only text, and text longer than a non-negative maxLength, give the fallback; text
    // that is accepted is returned untrimmed.
    if (t.trimmed().isEmpty() || (maxLength >= 0 && t.size() > maxLength))
        return fallback;
    return t;
}

// The comparison is case-sensitive after trimming, so " Lunch " matches "Lunch" but "lunch" does
// not.
QString choice(const QVariant& value, const QStringList& choices, const QString& fallback)
{
    const QString t = text(value, QString()).trimmed();
    return choices.contains(t) ? t : fallback;
}

} // namespace StoredValue

namespace
{

// These are group names inside the file: Config holds the application's keys, and Options holds
// the tip keys kept under the executable's name.
const QString kConfig = QStringLiteral("Config");
const QString kOptions = QStringLiteral("Options");

// Qt renames its new copy of a settings file into place without checking its last flush, so a
// full disk would leave an empty file. The file keeps Qt's own INI form, composed by Qt in a
// scratch copy; the bytes are then written and flushed here, and a failure stops the rename.
bool readIni(QIODevice& device, QSettings::SettingsMap& map)
{
    // The bytes are copied to a scratch file only so that Qt's INI reader can parse them, and a
    // failed or short copy fails the whole read.
    QTemporaryFile scratch;
    const QByteArray bytes = device.readAll();
    if (!scratch.open() || scratch.write(bytes) != bytes.size() || !scratch.flush())
        return false;
    // The copy was flushed before it is opened by name, so the reader sees every byte; each key
    // goes into the map with its group prefix.
    const QSettings ini(scratch.fileName(), QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        map.insert(key, ini.value(key));
    // The status is checked after the copy loop, so keys read before a format error are already in
    // the map when false comes back.
    return ini.status() == QSettings::NoError;
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& map)
{
    // The scratch file is opened only to get a unique name and then closed, so that QSettings can
    // write it by name.
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    scratch.close();
    {
        // This inner scope makes QSettings write and release the file before it is read back, and
        // sync sets the status that is checked next.
        QSettings ini(scratch.fileName(), QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    QFile composed(scratch.fileName());
    if (!composed.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = composed.readAll();
    // The scratch copy meets the same flaw: one that came out empty or cut short is no file.
    if (!map.isEmpty() && !bytes.endsWith('\n'))
        return false;
    // Only a file device can be flushed; any other device is judged by the write's byte count
    // alone.
    auto* file = qobject_cast<QFileDevice*>(&device);
    return device.write(bytes) == bytes.size() && (!file || file->flush());
}

// A function-local static registers the format on the first call only, and every later call
// returns the same format id.
QSettings::Format checkedFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), readIni, writeIni);
    return format;
}

// Every access builds a new QSettings in user scope, so each read sees the file as it stands and
// each write is saved when that object is destroyed.
QSettings open(const QString& app)
{
    return QSettings(checkedFormat(), QSettings::UserScope, QStringLiteral("Orlenza"), app);
}

QVariant readValue(const QString& app, const QString& group, const QString& key)
{
    return open(app).value(group + QLatin1Char('/') + key);
}

// Every value is stored as text, so numbers and flags come back through StoredValue's text paths.
void writeText(const QString& app, const QString& group, const QString& key, const QString& value)
{
    QSettings s = open(app);
    s.setValue(group + QLatin1Char('/') + key, value);
}

// StoredValue::flag reads these back in any letter case.
QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// With no executable name given, the program file's base name is used, so /usr/bin/book.run gives
// book; if even that is empty, a fixed name keeps the tip keys in a file.
Settings::Settings(QString application, QString executable)
    : m_application(std::move(application)), m_executable(std::move(executable))
{
    if (m_executable.isEmpty())
        m_executable = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (m_executable.isEmpty())
        m_executable = QStringLiteral("orlenza");
}

// When no app-data folder is writable, a hidden folder in the home directory is used; the result
// always ends in a slash, so a file name can be appended directly.
QString Settings::defaultDbPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
              QStringLiteral("/.orlenza");
    return dir + QLatin1Char('/');
}

// The store is opened only to ask QSettings where it would keep the file; nothing is read or
// written.
QString Settings::fileName() const
{
    return open(m_application).fileName();
}

// The string is wrapped in a string-typed QVariant, so it takes flag's text path.
bool Settings::parseFlag(const QString& text, bool fallback)
{
    return StoredValue::flag(text, fallback);
}

QString Settings::configText(const QString& key, const QString& fallback) const
{
    return StoredValue::text(readValue(m_application, kConfig, key), fallback);
}

bool Settings::configFlag(const QString& key, bool fallback) const
{
    return StoredValue::flag(readValue(m_application, kConfig, key), fallback);
}

void Settings::setConfigText(const QString& key, const QString& value)
{
    writeText(m_application, kConfig, key, value);
}

void Settings::setConfigFlag(const QString& key, bool value)
{
    setConfigText(key, flagText(value));
}

bool Settings::hasDbPath() const
{
    // configText returns its null fallback for a missing, blank or non-text value, so any of those
    // counts as no stored path.
    return hasDbPathOverride() || !configText(QStringLiteral("DBPath"), QString()).isNull();
}

QString Settings::dbPath() const
{
    if (hasDbPathOverride())
        return m_dbPathOverride;
    // When no valid path is stored, the default folder is returned but not written.
    return configText(QStringLiteral("DBPath"), defaultDbPath());
}

void Settings::setDbPath(const QString& value)
{
    // The override check decides where the value goes, so a run started with a book folder never
    // touches the stored DBPath.
    if (hasDbPathOverride())
        m_dbPathOverride = value;
    else
        setConfigText(QStringLiteral("DBPath"), value);
}

void Settings::setDbPathOverride(const QString& folder)
{
    // An empty folder clears the override, since hasDbPathOverride tests for emptiness.
    m_dbPathOverride = folder;
}

QString Settings::server() const
{
    // The optional tells "no override" apart from an empty one, so a run told to use the local
    // book ignores a stored server.
    if (m_serverOverride)
        return *m_serverOverride;
    return configText(QStringLiteral("Server"), QString()).trimmed();
}

void Settings::setServerOverride(const QString& connection)
{
    // The value is trimmed here, as the stored value is when read, so both sources give the same
    // form.
    m_serverOverride = connection.trimmed();
}

// Defines each yes/no getter and setter pair over configFlag and setConfigFlag, with the default
// that applies when the key is missing, blank or unreadable.
#define ORLENZA_FLAG(getter, setter, key, fallback)                                                \
    bool Settings::getter() const                                                                  \
    {                                                                                              \
        return configFlag(QStringLiteral(key), fallback);                                          \
    }                                                                                              \
    void Settings::setter(bool value)                                                              \
    {                                                                                              \
        setConfigFlag(QStringLiteral(key), value);                                                 \
    }

// The first-run flag reads as true until something stores False.
ORLENZA_FLAG(firstRun, setFirstRun, "FirstRun", true)
ORLENZA_FLAG(mandatoryPhone, setMandatoryPhone, "MandatoryPhone", false)
ORLENZA_FLAG(hideBreakfastOnNew, setHideBreakfastOnNew, "HideBreakfastOnNew", false)
ORLENZA_FLAG(useVisualLayout, setUseVisualLayout, "UseVisualLayout", false)
ORLENZA_FLAG(showSpecialOccassionOnResList, setShowSpecialOccassionOnResList,
             "ShowSpecialOccassionOnResList", false)
ORLENZA_FLAG(showSpecialOccassions, setShowSpecialOccassions, "ShowSpecialOccassions", false)
ORLENZA_FLAG(showMealPlan, setShowMealPlan, "ShowMealPlan", false)
ORLENZA_FLAG(showTakenBy, setShowTakenBy, "ShowTakenBy", false)
ORLENZA_FLAG(showPrice, setShowPrice, "ShowPrice", false)
ORLENZA_FLAG(showRoomNo, setShowRoomNo, "ShowRoomNo", false)
ORLENZA_FLAG(showAccountNo, setShowAccountNo, "ShowAccountNo", false)
ORLENZA_FLAG(showCustomerType, setShowCustomerType, "ShowCustomerType", false)
#undef ORLENZA_FLAG

int Settings::percentageTablesToShow() const
{
    // A value outside 1 to 100, or one that is not a whole number, reads as 100, so a stored 0 or
    // 250 gives 100.
    return StoredValue::integer(
        readValue(m_application, kConfig, QStringLiteral("PercentageTablesToShow")), 1, 100, 100);
}

void Settings::setPercentageTablesToShow(int value)
{
    // Any int is written as given; the range is enforced only when reading.
    setConfigText(QStringLiteral("PercentageTablesToShow"), QString::number(value));
}

QString Settings::adminPassword() const
{
    // A missing or whitespace-only value reads as a null string.
    return configText(QStringLiteral("AdminPassword"), QString());
}

void Settings::setAdminPassword(const QString& value)
{
    setConfigText(QStringLiteral("AdminPassword"), value);
}

QString Settings::timeOfDay() const
{
    // Any value that is not exactly one of these four, after trimming, reads as the system-clock
    // choice.
    return StoredValue::choice(readValue(m_application, kConfig, QStringLiteral("TimeOfDay")),
                               {MealPeriods::UseSystemClock, MealPeriods::Breakfast,
                                MealPeriods::Lunch, MealPeriods::Dinner},
                               MealPeriods::UseSystemClock);
}

void Settings::setTimeOfDay(const QString& value)
{
    // The value is written without a check, so an unknown one is stored but reads back as the
    // system-clock choice.
    setConfigText(QStringLiteral("TimeOfDay"), value);
}

QString Settings::showTipsAtStartup() const
{
    // The value is read as a flag, so "1", "True" and "2" all mean show, and a missing key means
    // show.
    const bool show = StoredValue::flag(
        readValue(m_executable, kOptions, QStringLiteral("Show Tips at Startup")), true);
    return show ? QStringLiteral("1") : QStringLiteral("0");
}

void Settings::setShowTipsAtStartup(const QString& value)
{
    // The text is stored as given; only reading turns it into "1" or "0".
    writeText(m_executable, kOptions, QStringLiteral("Show Tips at Startup"), value);
}

// Zero, negative and non-numeric values read as tip 1.
int Settings::currentTip() const
{
    // How many tips there are is the tip file's business: Tips::next wraps what is past it.
    return StoredValue::integer(readValue(m_executable, kOptions, QStringLiteral("Current Tip")), 1,
                                INT_MAX, 1);
}

void Settings::setCurrentTip(int value)
{
    writeText(m_executable, kOptions, QStringLiteral("Current Tip"), QString::number(value));
}
