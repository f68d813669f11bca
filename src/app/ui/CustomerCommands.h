#pragma once

class frmMain;

// Connects the main window's customer commands: the toolbar's "View Customers", "View
// &Customers", "Find Customer...", and the way between the customer list and the profile.
void connectCustomerCommands(frmMain& main);
