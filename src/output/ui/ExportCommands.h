#pragma once

class QWidget;
class Session;

// The File menu's file commands: each runs from its save dialog to the file written, or tells
// the user what failed and where. A cancelled dialog writes nothing.

// "Export &Reservations..." and "Export &Customers...": every row as comma-separated text.
void ExportReservations(Session& session);
void ExportCustomers(Session& session);
// "&Backup Database...": a copy of the open book, which stays open throughout.
void BackupDatabase(Session& session);
// "Export &Calendar...": the live reservations of a chosen date range as an iCalendar file.
void ExportCalendar(Session& session, QWidget* parent);
