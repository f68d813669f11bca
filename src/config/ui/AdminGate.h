#pragma once

class QWidget;
class Session;

// Asks for the configuration password before a guarded command, as often as it is typed
// wrong; true when the command may go on (no password set, or the right one typed), false
// when the user cancelled or the stored password is damaged (the prompt then says how to set
// a new one).
bool RequireAdminPassword(Session& session, QWidget* parent);
