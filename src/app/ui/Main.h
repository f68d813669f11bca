#pragma once

class Session;

// Start-up: the splash with the main window loading behind it, then the main window, the tip
// and the first-start prompts. Returns the program's exit code.
int Main(Session& session);
