#include "output/ui/ExportCommands.h"

#include "base/core/Session.h"
#include "output/core/Backup.h"
#include "output/core/CalendarExport.h"
#include "output/core/CsvExport.h"
#include "output/core/OutputFile.h"
#include "output/ui/frmExportCalendar.h"

#include <QLocale>
#include <functional>

namespace
{

const QString CsvFilter = QStringLiteral("CSV (*.csv);;Text documents (*.txt)");

// Composes the file's bytes and writes them whole under the chosen name; any failure is told
// with the file's name and the reason.
void writeComposed(Session& session, const QString& path, const QString& what,
                   const std::function<QByteArray()>& compose)
{
    QString why;
    if (!OutputFile::checkTarget(session.db(), path, &why)) {
        session.prompter().error(OutputFile::failureText(path, why, QStringLiteral(".")));
        return;
    }
    QByteArray bytes;
    try {
        bytes = compose();
    } catch (const DbError& e) {
        session.prompter().error(QStringLiteral("Unable to read the ") + what +
                                 QStringLiteral(": ") + e.description());
        return;
    }
    if (!OutputFile::writeWhole(path, bytes, &why))
        session.prompter().error(OutputFile::failureText(path, why, QStringLiteral(".")));
}

void exportCsv(Session& session, const QString& caption, const QString& what,
               QString (*compose)(const Database&, const QLocale&))
{
    const QString path = session.fileDialogs().saveFileName(caption, QString(), CsvFilter);
    if (path.isEmpty())
        return;
    writeComposed(session, path, what,
                  [&session, compose] { return compose(session.db(), QLocale()).toUtf8(); });
}

} // namespace

void ExportReservations(Session& session)
{
    exportCsv(session, QStringLiteral("Export Reservations"), QStringLiteral("reservations"),
              &CsvExport::reservations);
}

void ExportCustomers(Session& session)
{
    exportCsv(session, QStringLiteral("Export Customers"), QStringLiteral("customers"),
              &CsvExport::customers);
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
    QString why;
    if (Backup::backUp(session.db(), path, &why))
        session.prompter().inform(QStringLiteral("Successfully backed up database file."));
    else
        session.prompter().error(OutputFile::failureText(path, why));
}

void ExportCalendar(Session& session, QWidget* parent)
{
    QDate from;
    QDate to;
    {
        frmExportCalendar dialog(session, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
        from = dialog.fromDate();
        to = dialog.toDate();
    }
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
    writeComposed(session, path, QStringLiteral("reservations"), [&] {
        return CalendarExport::calendar(session.db(), from, to, session.clock().now(),
                                        session.CoverName);
    });
}
