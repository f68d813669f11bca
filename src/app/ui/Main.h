#pragma once

#include <memory>

class Session;
class frmMain;

// Start-up up to the running main window: the splash with the main window loading behind it,
// the window shown, the tip of the day and the first-start prompts. Nothing when the load
// failed (the user has been told).
std::unique_ptr<frmMain> StartUp(Session& session);

// StartUp, then the event loop; returns the program's exit code.
int Main(Session& session);
