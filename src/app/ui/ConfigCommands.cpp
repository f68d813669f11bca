#include "app/ui/ConfigCommands.h"

#include "app/ui/frmMain.h"
#include "base/core/Session.h"
#include "config/ui/AdminGate.h"
#include "config/ui/frmAdminPassword.h"
#include "config/ui/frmAssignTableBlocks.h"
#include "config/ui/frmConfigTables.h"
#include "config/ui/frmTableBlock.h"
#include "floorplan/ui/frmFloorPlanEditor.h"

#include <QAction>

namespace
{

template <typename Dialog> void showGuarded(frmMain& main)
{
    Session& session = main.session();
    if (!RequireAdminPassword(session, &main))
        return;
    Dialog dialog(session, &main);
    dialog.exec();
}

template <typename Dialog> void connectGuarded(frmMain& main, const char* name)
{
    if (QAction* a = main.action(QString::fromLatin1(name)))
        QObject::connect(a, &QAction::triggered, &main, [&main] { showGuarded<Dialog>(main); });
}

} // namespace

void connectConfigCommands(frmMain& main)
{
    connectGuarded<frmConfigTables>(main, "mnuConfigTables");
    connectGuarded<frmTableBlock>(main, "mnuToolsConfigTableBlocks");
    connectGuarded<frmAssignTableBlocks>(main, "mnuToolsAssignTableBlocks");
    connectGuarded<frmFloorPlanEditor>(main, "mnuToolsConfigFloorPlan");
    if (QAction* a = main.action(QStringLiteral("mnuToolsAddConfigPass")))
        QObject::connect(a, &QAction::triggered, &main, [&main] {
            frmAdminPassword dialog(main.session(), &main);
            dialog.exec();
        });
}
