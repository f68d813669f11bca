/*
 * Wires the File menu's export, page setup, print and backup items and the mailing list item to
 * their commands. Each command gets the main window's session and, where it needs one, the day
 * view or the window as parent.
 */
#include "app/ui/OutputCommands.h"

#include "app/ui/frmMain.h"
#include "output/ui/ExportCommands.h"
#include "output/ui/PrintCommands.h"
#include "output/ui/frmWizMailList.h"

#include <QAction>

namespace
{

// An item not found among the window's actions is skipped without error. The connection has main
// as its context object, so it ends when the window is destroyed. The command is copied into the
// lambda.
template <typename Command> void connectItem(frmMain& main, const char* name, Command command)
{
    if (QAction* a = main.action(QString::fromLatin1(name)))
        QObject::connect(a, &QAction::triggered, &main, [&main, command] { command(main); });
}

} // namespace

void connectOutputCommands(frmMain& main)
{
    // Each name must match the object name frmMain gave the item, or that item stays unconnected.
    connectItem(main, "mnuFileExportReservations",
                [](frmMain& m) { ExportReservations(m.session()); });
    connectItem(main, "mnuFileExportCustomers", [](frmMain& m) { ExportCustomers(m.session()); });
    connectItem(main, "mnuFileExportCalendar", [](frmMain& m) { ExportCalendar(m.session(), &m); });
    connectItem(main, "mnuFilePageSetup", [](frmMain& m) { DoPageSetup(m.session()); });
    connectItem(main, "mnuFilePrint", [](frmMain& m) { DoPrint(m.session(), m); });
    connectItem(main, "mnuFilePrintReservation",
                [](frmMain& m) { PrintReservation(m.session(), *m.dayView()); });
    connectItem(main, "mnuFilePrintTodayRes",
                [](frmMain& m) { PrintDisplayedReservations(m.session(), *m.dayView()); });
    connectItem(main, "mnuFilePrintReservationDirect",
                [](frmMain& m) { PrintReservationDirect(m.session(), *m.dayView(), &m); });
    connectItem(main, "mnuFilePrintTodayResDirect", [](frmMain& m) {
        PrintDisplayedReservationsDirect(m.session(), *m.dayView(), &m);
    });
    connectItem(main, "mnuFileBackup", [](frmMain& m) { BackupDatabase(m.session()); });
    connectItem(main, "mnuMailingList", [](frmMain& m) { RunMailListWizard(m.session(), &m); });
}
