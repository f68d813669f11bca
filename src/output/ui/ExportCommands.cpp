/*
 * Carries out the File menu's export and backup commands for a Session. Each command asks for a
 * path through the session's file dialogs and returns silently when that path is empty. CSV and
 * calendar exports hand writeStreamed a lambda that composes the file piece by piece, while the
 * backup calls Backup::backUp under its own progress dialog. Failures reach the user through the
 * session's prompter. The calendar export counts its reservations before it asks for a path.
 */
#include "output/ui/ExportCommands.h"

#include "base/core/Session.h"
#include "base/ui/ProgressDialog.h"
#include "output/core/Backup.h"
#include "output/core/CalendarExport.h"
#include "output/core/CsvExport.h"
#include "output/core/OutputFile.h"
#include "output/ui/StreamedFile.h"
#include "output/ui/frmExportCalendar.h"

#include <QLocale>

namespace
{

// Both filter entries, split by ";;", receive the same comma-separated text; only the suggested
// extension differs.
const QString CsvFilter = QStringLiteral("CSV (*.csv);;Text documents (*.txt)");

// `compose` is a plain function pointer, so only free functions with this exact signature, such as
// the CsvExport writers, can be passed.
void exportCsv(Session& session, const QString& caption, const QString& what,
               bool (*compose)(const Database&, const QLocale&, const OutputFile::Sink&, Progress&))
{
    const QString path = session.fileDialogs().saveFileName(caption, QString(), CsvFilter);
    if (path.isEmpty())
        return;
    writeStreamed(session, nullptr, path, what,
                  [&session, compose](const OutputFile::Sink& out, Progress& progress) {
                      // The database and a default-constructed (system) locale are taken when
                      // writing starts, not when the dialog was shown.
                      return compose(session.db(), QLocale(), out, progress);
                  });
}

} // namespace

void ExportReservations(Session& session)
{
    exportCsv(session, QStringLiteral("Export Reservations"), QStringLiteral("reservations"),
              &CsvExport::writeReservations);
}

void ExportCustomers(Session& session)
{
    exportCsv(session, QStringLiteral("Export Customers"), QStringLiteral("customers"),
              &CsvExport::writeCustomers);
}

void BackupDatabase(Session& session)
{
    // A server book is saved as pg_dump's archive, which pg_restore reads.
    const QString filter = session.db().isServer() ? QStringLiteral("PostgreSQL dump (*.dump)")
                                                   : QStringLiteral("MDB (*.mdb)");
    const QString path =
        session.fileDialogs().saveFileName(QStringLiteral("Backup Database"), QString(), filter);
    if (path.isEmpty())
        return;
    // `why` stays empty when the user stops the backup, which is how the outcome below tells a
    // stop from a failure.
    QString why;
    bool done = false;
    {
        // The inner scope destroys the progress box before any message, so the message does not
        // appear behind it.
        ProgressDialog progress(nullptr);
        done = Backup::backUp(session.db(), path, &why, &progress);
    }
    if (done)
        session.prompter().inform(QStringLiteral("Successfully backed up database file."));
    else if (!why.isEmpty()) // empty: stopped by the user, the old file as it was
        session.prompter().error(OutputFile::failureText(path, why));
}

void ExportCalendar(Session& session, QWidget* parent)
{
    // The dates are copied out so the dialog can be destroyed, inside the inner scope, before the
    // database is read.
    QDate from;
    QDate to;
    {
        frmExportCalendar dialog(session, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
        from = dialog.fromDate();
        to = dialog.toDate();
    }
    // Counting first spares the user a save dialog when there is nothing to export. A read error
    // ends the command before any file is touched.
    int found = 0;
    try {
        found = CalendarExport::count(session.db(), from, to);
    } catch (const DbError& e) {
        session.prompter().error(QStringLiteral("Unable to read the reservations: ") +
                                 e.description());
        return;
    }
    if (found == 0) {
        const QLocale locale;
        const QString format = QStringLiteral("dd-MMM-yyyy");
        session.prompter().inform(QStringLiteral("There are no reservations from ") +
                                  locale.toString(from, format) + QStringLiteral(" to ") +
                                  locale.toString(to, format) + QStringLiteral(" to export."));
        return;
    }
    const QString path = session.fileDialogs().saveFileName(
        QStringLiteral("Export Calendar"), QString(), QStringLiteral("iCalendar (*.ics)"));
    if (path.isEmpty())
        return;
    // The lambda captures `from`, `to` and `session` by reference; this holds because
    // writeStreamed runs it before returning. The clock is read at write time.
    writeStreamed(session, parent, path, QStringLiteral("reservations"),
                  [&](const OutputFile::Sink& out, Progress& progress) {
                      return CalendarExport::write(session.db(), from, to, session.clock().now(),
                                                   session.CoverName, out, progress);
                  });
}
