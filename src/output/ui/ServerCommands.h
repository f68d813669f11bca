#pragma once

class QWidget;
class Session;

// "Copy Book to Server...": the open local book copied to an empty server database whose
// connection string the user gives; the outcome is told either way.
void CopyBookToServer(Session& session, QWidget* parent);
