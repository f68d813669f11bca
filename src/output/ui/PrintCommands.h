#pragma once

class DayViewPanel;
class QWidget;
class Session;

// The File menu's print commands.

// "Page &Setup...": the printer's paper and orientation, kept for the prints that follow.
void DoPageSetup(Session& session);
// "&Print...": a picture of the window, taken by the window itself; the clipboard is left
// alone.
void DoPrint(Session& session, QWidget& window);

// "Print &Reservation..." and "Print &Displayed Reservations...": the booking confirmation of
// the day view's selected reservation, and the day view's reservations, opened in the
// desktop's text editor from which the user prints.
void PrintReservation(Session& session, const DayViewPanel& dayView);
void PrintDisplayedReservations(Session& session, const DayViewPanel& dayView);

// The same two texts shown in the program, to print or save as PDF from there.
void PrintReservationDirect(Session& session, const DayViewPanel& dayView, QWidget* parent);
void PrintDisplayedReservationsDirect(Session& session, const DayViewPanel& dayView,
                                      QWidget* parent);
