/*
 * Connects the customer actions and moves the main window between its customer list and profile
 * screens by number. Finding a customer picks one through a chooser, then shows the refreshed list
 * with that customer selected. The list asks for a profile or a reservation edit by signal, and
 * the profile's finished signal returns to the list, selecting the customer it names.
 */
#include "app/ui/CustomerCommands.h"

#include "app/ui/frmMain.h"
#include "base/core/Session.h"
#include "customers/ui/CustomerListPanel.h"
#include "customers/ui/CustomerProfilePanel.h"

#include <QAction>

namespace
{

constexpr int ProfileScreen = 1;
constexpr int ListScreen = 4;

void showCustomerList(frmMain& main)
{
    main.customerList()->RefreshCustomerScreen(1, 0);
    main.ShowScreen(ListScreen);
}

void findCustomer(frmMain& main)
{
    CustomerListPanel* list = main.customerList();
    const qint64 id = list->ChooseCustomerToFind();
    // -1 means nothing was chosen, and the screen stays as it is.
    if (id == -1)
        return;
    showCustomerList(main);
    list->SelectCustomerRow(id);
}

} // namespace

void connectCustomerCommands(frmMain& main)
{
    CustomerListPanel* list = main.customerList();
    CustomerProfilePanel* profile = main.customerProfile();
    // Both actions are connected to the same handler.
    for (const char* name : {"ViewCustomers", "mnuCustomers"}) {
        if (QAction* a = main.action(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, &main, [&main] { showCustomerList(main); });
    }
    if (QAction* find = main.action(QStringLiteral("mnuEditFind")))
        QObject::connect(find, &QAction::triggered, &main, [&main] { findCustomer(main); });

    QObject::connect(list, &CustomerListPanel::profileRequested, &main, [&main, profile] {
        profile->RefreshCustomerDetailsScreen();
        main.ShowScreen(ProfileScreen);
    });
    QObject::connect(profile, &CustomerProfilePanel::finished, &main,
                     [&main, list](qint64 customerToSelect) {
                         list->RefreshCustomerScreen(1, customerToSelect);
                         main.ShowScreen(ListScreen);
                     });
    QObject::connect(
        list, &CustomerListPanel::reservationEditRequested, &main,
        [&main](qint64 reservationId) { main.ShowReservationEditScreen(reservationId); });
}
