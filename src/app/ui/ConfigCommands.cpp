/*
 * Wires the Tools menu's configuration actions on the main window to their dialogs. Most go
 * through connectGuarded, which runs the command only after RequireAdminPassword approves; the
 * wizard and the password command are connected directly. Commands that change what the main
 * window shows refresh its reservation form and day view after their dialog closes.
 */
#include "app/ui/ConfigCommands.h"

#include "app/ui/frmMain.h"
#include "base/core/Session.h"
#include "config/ui/AdminGate.h"
#include "config/ui/ConfigWizardPages.h"
#include "config/ui/NameListDialogs.h"
#include "config/ui/frmAdminPassword.h"
#include "config/ui/frmAssignTableBlocks.h"
#include "config/ui/frmConfigOccasions.h"
#include "config/ui/frmConfigOptionalFields.h"
#include "config/ui/frmConfigSeating.h"
#include "config/ui/frmConfigTableCombinations.h"
#include "config/ui/frmConfigTables.h"
#include "config/ui/frmSettings.h"
#include "config/ui/frmTableBlock.h"
#include "floorplan/ui/frmFloorPlanEditor.h"
#include "output/ui/ServerCommands.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"
#include "web/ui/frmConfigOnlineBooking.h"

#include <QAction>
#include <QComboBox>
#include <algorithm>

namespace
{

// Runs the command when the configuration password lets it.
template <typename Command> void connectGuarded(frmMain& main, const char* name, Command command)
{
    // An action the window does not have is skipped, and no connection is made for it.
    if (QAction* a = main.action(QString::fromLatin1(name)))
        QObject::connect(a, &QAction::triggered, &main, [&main, command] {
            if (RequireAdminPassword(main.session(), &main))
                command(main);
        });
}

template <typename Dialog> void showDialog(frmMain& main)
{
    // Each dialog is built from the session and parented to the window, run modally and destroyed
    // on return.
    Dialog dialog(main.session(), &main);
    dialog.exec();
}

void showSettings(frmMain& main)
{
    Session& session = main.session();
    {
        // The dialog lives only in this block, so it is gone before the cover names are set again,
        // which happens whether or not it was accepted.
        frmSettings dialog(session, &main);
        // A book without its settings row has nothing to show.
        if (dialog.isLoaded() && dialog.exec() == QDialog::Accepted) {
            main.reservationForm()->FillTimeOfDayList(session.HideBreakfastOnNew);
            main.dayView()->RefreshReservationScreen(-1);
        }
    }
    main.reservationForm()->SetCoverNames(session.CoverName);
}

void showOptionalFields(frmMain& main)
{
    Settings& settings = main.session().settings();
    {
        frmConfigOptionalFields dialog(settings, &main);
        dialog.exec();
    }
    // OK or Cancel, the form shows what is stored.
    main.reservationForm()->ShowHideOptionalFields(settings);
}

void showVenues(frmMain& main)
{
    showDialog<frmConfigVenues>(main);
    // The lists are filled again; a venue still there stays chosen.
    QComboBox* filter = main.dayView()->cboVenue;
    QComboBox* form = main.reservationForm()->cboResVenue;
    // The current choices are read before LoadVenues refills both lists.
    const QVariant filtered = filter->currentData();
    const QVariant chosen = form->currentData();
    main.LoadVenues();
    {
        // Signals are blocked so that restoring the filter emits no change signals; the one
        // refresh comes at the end. A filtered venue that is gone falls back to the first entry,
        // because findData gives -1.
        const QSignalBlocker block(filter);
        filter->setCurrentIndex(std::max(0, filter->findData(filtered)));
    }
    // When the chosen venue is gone, the form keeps whatever index the refill left.
    if (form->findData(chosen) >= 0)
        form->setCurrentIndex(form->findData(chosen));
    main.dayView()->RefreshReservationScreen(1);
}

} // namespace

void connectConfigCommands(frmMain& main)
{
    // The wizard asks for the password itself.
    if (QAction* a = main.action(QStringLiteral("mnuToolsConfigWizard")))
        QObject::connect(a, &QAction::triggered, &main,
                         [&main] { RunConfigurationWizard(main.session(), &main); });
    connectGuarded(main, "mnuConfigTables", showDialog<frmConfigTables>);
    connectGuarded(main, "mnuConfigSettings", showSettings);
    connectGuarded(main, "mnuToolsConfigOptionalFields", showOptionalFields);
    connectGuarded(main, "mnuToolsConfigSpecOcc", showDialog<frmConfigSpecOcc>);
    connectGuarded(main, "mnuToolsConfigReferrals", showDialog<frmConfigReferrals>);
    connectGuarded(main, "mnuToolsConfigVenues", showVenues);
    connectGuarded(main, "mnuToolsConfigTableBlocks", showDialog<frmTableBlock>);
    connectGuarded(main, "mnuToolsAssignTableBlocks", showDialog<frmAssignTableBlocks>);
    connectGuarded(main, "mnuToolsConfigTableCombinations", showDialog<frmConfigTableCombinations>);
    connectGuarded(main, "mnuToolsConfigSeating", showDialog<frmConfigSeating>);
    connectGuarded(main, "mnuToolsConfigOnlineBooking", showDialog<frmConfigOnlineBooking>);
    connectGuarded(main, "mnuToolsConfigFloorPlan", showDialog<frmFloorPlanEditor>);
    connectGuarded(main, "mnuToolsCopyBookToServer",
                   [](frmMain& m) { CopyBookToServer(m.session(), &m); });
    // Connected without the guard; the dialog itself handles the password.
    if (QAction* a = main.action(QStringLiteral("mnuToolsAddConfigPass")))
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            frmAdminPassword dialog(main.session(), &main);
            dialog.exec();
        });
}
