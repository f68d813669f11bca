/*
 * Carries out the print commands: page setup, a picture print of a window, and two text reports
 * either handed to the desktop's text editor or shown in a frmPrintText window. Each text command
 * first composes, then delivers. composeConfirmation and composeDisplayed read the day view and
 * call TextReports, and on a read error they tell the user and return nullopt. handOff and
 * showInProgram do nothing with nullopt, so each failure is reported once.
 */
#include "output/ui/PrintCommands.h"

#include "base/core/Session.h"
#include "base/core/TextHandOff.h"
#include "base/ui/Grid.h"
#include "output/core/TextReports.h"
#include "output/ui/frmPrintText.h"
#include "reservations/ui/DayViewPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <optional>

namespace
{

const QString ConfirmationTitle = QStringLiteral("Print Reservation");
const QString DisplayedTitle = QStringLiteral("Print Displayed Reservations");

std::optional<QString> composeConfirmation(Session& session, const DayViewPanel& dayView)
{
    // Both -1 and 0 count as no selected row.
    const qint64 id = dayView.g->currentRowData();
    if (id == -1 || id == 0) {
        session.prompter().error(
            QStringLiteral("No reservation has been selected. Select a reservation to continue."));
        return std::nullopt;
    }
    try {
        // A reservation that is no longer found still yields the confirmation heading here, not an
        // error.
        return TextReports::bookingConfirmation(session.db(), id);
    } catch (const DbError& e) {
        session.prompter().error(QStringLiteral("Unable to read the reservation: ") +
                                 e.description());
    }
    return std::nullopt;
}

std::optional<QString> composeDisplayed(Session& session, const DayViewPanel& dayView)
{
    TextReports::Shown shown;
    // The day view's controls are read into `shown` before the database is, so the report matches
    // what the controls showed when the command ran.
    shown.date = dayView.dtViewReseravtions->date();
    shown.period = dayView.cboTimeOfDay->currentText();
    // The id is passed unchanged; Shown takes -1 as all venues.
    shown.venueId = dayView.selectedVenueId();
    shown.venueText = dayView.cboVenue->currentText();
    try {
        // A book without its settings row has nothing to list.
        return TextReports::displayedReservations(session.db(), shown);
    } catch (const DbError& e) {
        session.prompter().error(QStringLiteral("Unable to read the reservations: ") +
                                 e.description());
    }
    return std::nullopt;
}

void handOff(Session& session, const std::optional<QString>& text)
{
    if (!text)
        return;
    QString path;
    // The two failures are told apart by `path`: an empty one means no temporary file was written,
    // while a path with `opened` false means the editor did not open it.
    const bool opened = TextHandOff::openInTextEditor(session.shell(), *text, &path);
    if (path.isEmpty())
        session.prompter().error(
            QStringLiteral("Unable to write the text to a temporary file in ") +
            QDir::toNativeSeparators(QDir::tempPath()) + QLatin1Char('.'));
    else if (!opened)
        session.prompter().error(QStringLiteral("Unable to open ") + path +
                                 QStringLiteral(" in the text editor."));
}

void showInProgram(Session& session, const QString& title, const std::optional<QString>& text,
                   QWidget* parent)
{
    if (!text)
        return;
    // exec() is modal, so the command returns only once the window is closed.
    frmPrintText window(session, title, *text, parent);
    window.exec();
}

} // namespace

void DoPageSetup(Session& session)
{
    session.printer().pageSetup();
}

void DoPrint(Session& session, QWidget& window)
{
    // A failed print has nothing to report: the user sees the printer's own answer.
    session.printer().printPicture(window.grab().toImage());
}

void PrintReservation(Session& session, const DayViewPanel& dayView)
{
    handOff(session, composeConfirmation(session, dayView));
}

void PrintDisplayedReservations(Session& session, const DayViewPanel& dayView)
{
    handOff(session, composeDisplayed(session, dayView));
}

void PrintReservationDirect(Session& session, const DayViewPanel& dayView, QWidget* parent)
{
    showInProgram(session, ConfirmationTitle, composeConfirmation(session, dayView), parent);
}

void PrintDisplayedReservationsDirect(Session& session, const DayViewPanel& dayView,
                                      QWidget* parent)
{
    showInProgram(session, DisplayedTitle, composeDisplayed(session, dayView), parent);
}
