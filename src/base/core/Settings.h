#pragma once

#include <QString>
#include <optional>

// The per-user settings, read with their defaults. Reading never creates a key; yes/no values
// are written "True"/"False", and one that cannot be read as yes/no gives its default.
class Settings
{
public:
    // Application and executable names are fixed for a run; tests may pass their own.
    explicit Settings(QString application = QStringLiteral("Orlenza"), QString executable = {});

    static QString defaultDbPath();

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
    QString timeOfDay() const;
    void setTimeOfDay(const QString& value);

    // Tip settings live under the executable's name, section Options.
    QString showTipsAtStartup() const;
    void setShowTipsAtStartup(const QString& value);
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
