#pragma once

class frmMain;

// Connects the output commands: the File menu's exports, printing and backup, and the
// Reservations menu's mailing list wizard.
void connectOutputCommands(frmMain& main);
