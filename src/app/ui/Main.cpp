/*
 * Drives start-up and the program's run. StartUp builds and loads the main window while the splash
 * runs, then shows it, offers the tip of the day and runs the first-start prompts. Main runs the
 * event loop around that window and unloads it once the loop ends.
 */
#include "app/ui/Main.h"

#include "app/ui/frmMain.h"
#include "app/ui/frmSplash.h"
#include "base/core/Session.h"

#include <QApplication>

std::unique_ptr<frmMain> StartUp(Session& session)
{
    std::unique_ptr<frmMain> window;
    frmMain::LoadResult result = frmMain::LoadResult::Loaded;
    frmSplash* shownSplash = nullptr;
    // The splash is handed this loader. The guard on window turns the call after the splash into a
    // no-op if the splash has already run it, so the window is built and loaded at most once.
    auto load = [&] {
        if (window)
            return;
        window = std::make_unique<frmMain>(session);
        result = window->Load();
        // The running program's window has come to the front: the splash would only cover it.
        if (result == frmMain::LoadResult::AlreadyOpen && shownSplash)
            shownSplash->accept();
    };
    {
        frmSplash splash(load);
        shownSplash = &splash;
        splash.run();
        // Cleared before the splash is destroyed, so a later load() never accepts a dialog that no
        // longer exists.
        shownSplash = nullptr;
    }
    load();
    if (result != frmMain::LoadResult::Loaded)
        return nullptr;

    window->show();
    window->ForceResizeEvent();
    window->showMaximized();

    if (session.settings().showTipsAtStartup().trimmed() != QLatin1String("0"))
        window->ShowTip();

    // The flag is read before it is written false, so the first-run prompts still show on this one
    // start.
    const bool first = session.settings().firstRun();
    session.settings().setFirstRun(false);
    if (first)
        window->FirstRun();
    return window;
}

int Main(Session& session)
{
    std::unique_ptr<frmMain> window = StartUp(session);
    if (!window)
        return 1;
    const int code = QApplication::exec();
    window->Unload();
    return code;
}
