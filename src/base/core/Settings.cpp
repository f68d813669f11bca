#include "base/core/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace
{

const QString kConfig = QStringLiteral("Config");
const QString kOptions = QStringLiteral("Options");

QString readText(const QString& app, const QString& group, const QString& key,
                 const QString& fallback)
{
    QSettings s(QStringLiteral("Orlenza"), app);
    const QVariant v = s.value(group + QLatin1Char('/') + key);
    return v.isValid() ? v.toString() : fallback;
}

void writeText(const QString& app, const QString& group, const QString& key, const QString& value)
{
    QSettings s(QStringLiteral("Orlenza"), app);
    s.setValue(group + QLatin1Char('/') + key, value);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

Settings::Settings(QString application, QString executable)
    : m_application(std::move(application)), m_executable(std::move(executable))
{
    if (m_executable.isEmpty())
        m_executable = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (m_executable.isEmpty())
        m_executable = QStringLiteral("orlenza");
}

QString Settings::defaultDbPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
              QStringLiteral("/.orlenza");
    return dir + QLatin1Char('/');
}

bool Settings::parseFlag(const QString& text, bool fallback)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok ? n != 0.0 : fallback;
}

QString Settings::configText(const QString& key, const QString& fallback) const
{
    return readText(m_application, kConfig, key, fallback);
}

bool Settings::configFlag(const QString& key, bool fallback) const
{
    const QString text = configText(key, QString());
    return text.isNull() ? fallback : parseFlag(text, fallback);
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
    return hasDbPathOverride() || !configText(QStringLiteral("DBPath"), QString()).isNull();
}

QString Settings::dbPath() const
{
    if (hasDbPathOverride())
        return m_dbPathOverride;
    return configText(QStringLiteral("DBPath"), defaultDbPath());
}

void Settings::setDbPath(const QString& value)
{
    if (hasDbPathOverride())
        m_dbPathOverride = value;
    else
        setConfigText(QStringLiteral("DBPath"), value);
}

void Settings::setDbPathOverride(const QString& folder)
{
    m_dbPathOverride = folder;
}

QString Settings::server() const
{
    if (m_serverOverride)
        return *m_serverOverride;
    return configText(QStringLiteral("Server"), QString()).trimmed();
}

void Settings::setServerOverride(const QString& connection)
{
    m_serverOverride = connection.trimmed();
}

#define ORLENZA_FLAG(getter, setter, key, fallback)                                                \
    bool Settings::getter() const                                                                  \
    {                                                                                              \
        return configFlag(QStringLiteral(key), fallback);                                          \
    }                                                                                              \
    void Settings::setter(bool value)                                                              \
    {                                                                                              \
        setConfigFlag(QStringLiteral(key), value);                                                 \
    }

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
    bool ok = false;
    const int n = configText(QStringLiteral("PercentageTablesToShow"), QStringLiteral("100"))
                      .trimmed()
                      .toInt(&ok);
    return ok ? n : 100;
}

void Settings::setPercentageTablesToShow(int value)
{
    setConfigText(QStringLiteral("PercentageTablesToShow"), QString::number(value));
}

QString Settings::adminPassword() const
{
    return configText(QStringLiteral("AdminPassword"), QString());
}

void Settings::setAdminPassword(const QString& value)
{
    setConfigText(QStringLiteral("AdminPassword"), value);
}

QString Settings::timeOfDay() const
{
    return configText(QStringLiteral("TimeOfDay"), QStringLiteral("Use system clock"));
}

void Settings::setTimeOfDay(const QString& value)
{
    setConfigText(QStringLiteral("TimeOfDay"), value);
}

QString Settings::showTipsAtStartup() const
{
    return readText(m_executable, kOptions, QStringLiteral("Show Tips at Startup"),
                    QStringLiteral("1"));
}

void Settings::setShowTipsAtStartup(const QString& value)
{
    writeText(m_executable, kOptions, QStringLiteral("Show Tips at Startup"), value);
}

int Settings::currentTip() const
{
    bool ok = false;
    const int n =
        readText(m_executable, kOptions, QStringLiteral("Current Tip"), QStringLiteral("1"))
            .trimmed()
            .toInt(&ok);
    return ok ? n : 1;
}

void Settings::setCurrentTip(int value)
{
    writeText(m_executable, kOptions, QStringLiteral("Current Tip"), QString::number(value));
}
