#pragma once

class frmMain;

// Connects the Tools menu's configuration commands: each guarded one asks for the
// configuration password first; "Add Configuration Password..." protects itself.
void connectConfigCommands(frmMain& main);
