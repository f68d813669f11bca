/*
 * Finds reservations between two dates. search fills the grid from a ReservationSearch over the
 * session's database, and confirm writes the chosen row's reservation id into the session before
 * accepting. Both date pickers start at the session clock's today. Grid rows count from 1, so row
 * 1 is the first result; search selects it so that OK without a click still picks a reservation.
 */
#include "reservations/ui/frmReservationSearch.h"

#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "reservations/core/ReservationSearch.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace
{

// Builds the Name column from the salutation, first name and last name, each separated by one
// space.
QString joinName(const FoundReservation& r)
{
    return r.salutation + QLatin1Char(' ') + r.firstName + QLatin1Char(' ') + r.lastName;
}

} // namespace

frmReservationSearch::frmReservationSearch(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_start(new QDateEdit(this)), m_end(new QDateEdit(this)),
      m_grid(new Grid(this))
{
    setObjectName(QStringLiteral("frmReservationSearch"));
    setWindowTitle(QStringLiteral("Reservation Search"));

    auto* instructions = new QLabel(
        QStringLiteral("Instructions - Select the dates to locate the reservation and then click "
                       "search. You can then view the reservation by selecting it and clicking "
                       "OK. To return to the previous screen press Cancel."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    // Both pickers get the same popup, day-month-year format and starting date from the session
    // clock.
    for (QDateEdit* picker : {m_start, m_end}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        picker->setDate(m_session.clock().today());
    }
    m_start->setObjectName(QStringLiteral("dtStart"));
    m_end->setObjectName(QStringLiteral("dtEnd"));
    auto* searchButton = new QPushButton(QStringLiteral("&Search"), this);
    searchButton->setObjectName(QStringLiteral("cmdSearch"));
    m_grid->setObjectName(QStringLiteral("g"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cdmOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("Reservation Start Date:"), this), 0, 0);
    dates->addWidget(m_start, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Reservation End Date:"), this), 1, 0);
    dates->addWidget(m_end, 1, 1);
    dates->addWidget(searchButton, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(dates);
    layout->addWidget(new QLabel(QStringLiteral("Customer matches:"), this));
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(searchButton, &QPushButton::clicked, this, &frmReservationSearch::search);
    connect(ok, &QPushButton::clicked, this, &frmReservationSearch::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setUpColumns();
    setFixedSize(720, 420);
}

void frmReservationSearch::setUpColumns()
{
    GridModel* model = m_grid->gridModel();
    // Headers are set only when the model does not already have four columns, so repeated calls
    // from resizeEvent leave them alone; alignment and widths are applied on every call.
    if (model->columnCount() != 4)
        model->setHeaders({QStringLiteral("Name"), QStringLiteral("Reservation Date"),
                           QStringLiteral("Arrival Time"), QStringLiteral("Est. Departure Time")});
    model->setHeaderAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Each of the four columns gets 1600 twips, whatever the dialog's width.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidthTwips(c, 1600);
}

void frmReservationSearch::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Column alignment and widths are reapplied after every resize.
    setUpColumns();
}

void frmReservationSearch::search()
{
    // Held by a shared_ptr that the row-filling lambda copies, so the search object lives as long
    // as the grid model keeps that lambda.
    auto found =
        std::make_shared<ReservationSearch>(m_session.db(), m_start->date(), m_end->date());
    // Each call of the callback asks the search for its next block of GridModel::FillBlock
    // reservations and turns them into grid rows.
    m_grid->gridModel()->setGrowingRows([found] {
        // Month names and AM/PM in the user's language, as the day view writes them.
        const QLocale locale;
        const QString date = QStringLiteral("dd-MMM-yyyy");
        const QString time = QStringLiteral("hh:mm AP");
        QVector<GridModel::Row> rows;
        try {
            for (const FoundReservation& r : found->next(GridModel::FillBlock)) {
                // Cells follow the header order: name, start date, start time and end time. The
                // reservation id is stored as the row's data for confirm to read back.
                rows.push_back({{joinName(r), locale.toString(r.start, date),
                                 locale.toString(r.start, time), locale.toString(r.end, time)},
                                r.id,
                                {},
                                {}});
            }
        } catch (const DbError&) {
            // A failed read ends the list where it stands.
        }
        return rows;
    });
    // Selecting row 1 after a fill means confirm returns the first match even if the user never
    // clicks the grid.
    if (m_grid->dataRows() > 0)
        m_grid->selectGridRow(1);
}

void frmReservationSearch::confirm()
{
    // Without a click the first result counts.
    if (m_grid->dataRows() > 0) {
        // A current row of 0 or less means no data row is current, so the first result is taken.
        // With no results nothing is written and the dialog still accepts, leaving
        // FoundReservationId as it was.
        const int row = m_grid->currentGridRow() > 0 ? m_grid->currentGridRow() : 1;
        m_session.FoundReservationId = QString::number(m_grid->rowData(row));
    }
    accept();
}
