#pragma once

#include "base/core/Database.h"
#include "base/core/Seams.h"
#include "base/core/Settings.h"

#include <memory>

namespace Support
{
inline const QString Email = QStringLiteral("support@orlenza.example");
inline const QString WebPage = QStringLiteral("https://orlenza.example/support");
} // namespace Support

// The run's shared state: the connection, the settings, the seams, and the values the windows
// hand to each other.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Database& db() { return m_db; }
    const Database& db() const { return m_db; }
    Settings& settings() { return m_settings; }

    Clock& clock() { return *m_clock; }
    Prompter& prompter() { return *m_prompter; }
    Shell& shell() { return *m_shell; }
    FileDialogs& fileDialogs() { return *m_fileDialogs; }
    HelpViewer& help() { return *m_help; }
    Printer& printer() { return *m_printer; }

    void setClock(std::unique_ptr<Clock> clock) { m_clock = std::move(clock); }
    void setPrompter(std::unique_ptr<Prompter> p) { m_prompter = std::move(p); }
    void setShell(std::unique_ptr<Shell> s) { m_shell = std::move(s); }
    void setFileDialogs(std::unique_ptr<FileDialogs> f) { m_fileDialogs = std::move(f); }
    void setHelp(std::unique_ptr<HelpViewer> h) { m_help = std::move(h); }
    void setPrinter(std::unique_ptr<Printer> p) { m_printer = std::move(p); }
    void setSettings(const Settings& settings) { m_settings = settings; }
    bool hasPrompter() const { return m_prompter != nullptr; }
    bool hasShell() const { return m_shell != nullptr; }
    bool hasFileDialogs() const { return m_fileDialogs != nullptr; }
    bool hasHelp() const { return m_help != nullptr; }
    bool hasPrinter() const { return m_printer != nullptr; }

    // Reservation form
    qint64 CurrentReservationId = -1;
    bool IsNewReservation = false;
    qint64 CurrentCustomerId = -1;
    qint64 CurrentUserId = 1;
    // Customer profile and history
    qint64 ProfileCustomerId = -1;
    // Main window
    int CurrentScreen = 0;
    QString CoverName = QStringLiteral("Cover");
    bool IsLoading = false;
    bool MandatoryPhone = false;
    bool HideBreakfastOnNew = false;
    bool ShowWizardWelcome = true;
    // Hand-over values of the modal dialogs
    QString CustomerSearchText;
    QString SelectedCustomerId = QStringLiteral("-1");
    QString FoundReservationId = QStringLiteral("-1");
    bool HistoryEditRequested = false;
    qint64 HistoryReservationId = -1;
    // Configuration: the password prompt's answer, the table block being edited
    bool AdminPromptCancelled = false;
    bool AdminPasswordOk = false;
    qint64 EditTableBlockId = -1;
    qint64 EditVenueId = -1;
    qint64 EditReferralId = -1;
    // Configuration wizard
    int WizardPage = 1;
    bool WizardCancelled = false;
    QString WizardCoverName;
    // Working copies of the settings row, shared by the settings dialog and the wizard
    int WorkDineLength = 0;
    QTime WorkEndBreakfastAt;
    QTime WorkEndLunchAt;
    // Mailing list wizard: the page to show next (1 welcome, 2 file name, 3 finish, 4 done),
    // whether it was cancelled, and the file name last entered in this run.
    int MailWizardPage = 2;
    bool MailWizardCancelled = false;
    QString MailListFileName;

private:
    Database m_db;
    Settings m_settings;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<FileDialogs> m_fileDialogs;
    std::unique_ptr<HelpViewer> m_help;
    std::unique_ptr<Printer> m_printer;
};
