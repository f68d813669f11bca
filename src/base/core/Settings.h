#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// How every stored value is read, from the settings file and from the book's settings row
// alike: a value that is missing, empty, of the wrong type or out of range reads as the
// default. Hand-edited files and books written by other tools hold anything.
namespace StoredValue
{
// A whole number from min to max: a stored integer, or digits with spaces around them.
int integer(const QVariant& value, int min, int max, int fallback);
// True/False in any letter case, or a finite number (non-zero is true).
bool flag(const QVariant& value, bool fallback);
// Text with more than spaces in it, at most maxLength characters (no limit when negative).
// An unquoted value with commas, which the settings file splits, is joined again.
QString text(const QVariant& value, const QString& fallback, int maxLength = -1);
// One of the choices, spaces around it ignored.
QString choice(const QVariant& value, const QStringList& choices, const QString& fallback);
} // namespace StoredValue

// The per-user settings, read with their defaults through StoredValue. Reading never creates
// or rewrites a key; yes/no values are written "True"/"False".
class Settings
{
public:
    // Application and executable names are fixed for a run; tests may pass their own.
    explicit Settings(QString application = QStringLiteral("Orlenza"), QString executable = {});

    static QString defaultDbPath();
    // Where the settings are kept, for messages that send the user there.
    QString fileName() const;

    bool hasDbPath() const;
    QString dbPath() const;
    // While a run-only folder is set, this changes that folder and saves nothing.
    void setDbPath(const QString& value);

    // The book's folder for this run only (the command line's --book): read in place of
    // DBPath and never written to the settings.
    void setDbPathOverride(const QString& folder);
    bool hasDbPathOverride() const { return !m_dbPathOverride.isEmpty(); }

    // The PostgreSQL server the book lives on (a libpq connection string), empty for the
    // local book file. Setting "Server"; the command line may replace it for one run.
    QString server() const;
    // For this run only: a server (--server), or empty for the local book (--book).
    void setServerOverride(const QString& connection);

    bool firstRun() const;
    void setFirstRun(bool value);
    bool mandatoryPhone() const;
    void setMandatoryPhone(bool value);
    bool hideBreakfastOnNew() const;
    void setHideBreakfastOnNew(bool value);
    bool useVisualLayout() const;
    void setUseVisualLayout(bool value);
    // 1 to 100.
    int percentageTablesToShow() const;
    void setPercentageTablesToShow(int value);
    bool showSpecialOccassionOnResList() const;
    void setShowSpecialOccassionOnResList(bool value);
    bool showSpecialOccassions() const;
    void setShowSpecialOccassions(bool value);
    bool showMealPlan() const;
    void setShowMealPlan(bool value);
    bool showTakenBy() const;
    void setShowTakenBy(bool value);
    bool showPrice() const;
    void setShowPrice(bool value);
    bool showRoomNo() const;
    void setShowRoomNo(bool value);
    bool showAccountNo() const;
    void setShowAccountNo(bool value);
    bool showCustomerType() const;
    void setShowCustomerType(bool value);
    QString adminPassword() const;
    void setAdminPassword(const QString& value);
    // One of the day view's periods or "Use system clock".
    QString timeOfDay() const;
    void setTimeOfDay(const QString& value);

    // Tip settings live under the executable's name, section Options.
    // "1" or "0", read as a yes/no value.
    QString showTipsAtStartup() const;
    void setShowTipsAtStartup(const QString& value);
    // The last tip shown, from 1; the tip list wraps a number past its end.
    int currentTip() const;
    void setCurrentTip(int value);

    // Plain access by key, for callers that list every key.
    QString configText(const QString& key, const QString& fallback) const;
    bool configFlag(const QString& key, bool fallback) const;
    void setConfigText(const QString& key, const QString& value);
    void setConfigFlag(const QString& key, bool value);

    static bool parseFlag(const QString& text, bool fallback);

private:
    QString m_application;
    QString m_executable;
    QString m_dbPathOverride;
    std::optional<QString> m_serverOverride;
};
