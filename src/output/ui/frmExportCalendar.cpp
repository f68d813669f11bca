/*
 * Collects a date range for the calendar export. Both pickers start from the session clock's
 * today. confirm() refuses a range that ends before it starts, and the caller reads fromDate() and
 * toDate() once the dialog is accepted. Nothing is exported here; the dialog only holds the two
 * dates.
 */
#include "output/ui/frmExportCalendar.h"

#include "base/core/Session.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Sets the width of the range offered at first: with today 10-Mar-2024 the pickers open on
// 10-Mar-2024 and 09-Apr-2024.
constexpr int DaysOffered = 30;

QDateEdit* makeDatePicker(const char* name, const QDate& date, QWidget* parent)
{
    auto* picker = new QDateEdit(date, parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    return picker;
}

} // namespace

frmExportCalendar::frmExportCalendar(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_session(session)
{
    setObjectName(QStringLiteral("frmExportCalendar"));
    setWindowTitle(QStringLiteral("Export Calendar"));
    const QDate today = session.clock().today();
    dtFrom = makeDatePicker("dtFrom", today, this);
    dtTo = makeDatePicker("dtTo", today.addDays(DaysOffered), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default button, so Enter goes through confirm() and its check.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &frmExportCalendar::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* text = new QLabel(
        QStringLiteral("The reservations from the first date to the last are written to a "
                       "calendar file, one event each. Cancelled and departed parties are left "
                       "out."),
        this);
    text->setWordWrap(true);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&From:"), dtFrom);
    fields->addRow(QStringLiteral("&To:"), dtTo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Taken after the layout is filled, so the fixed size fits the wrapped text, the fields and
    // the buttons.
    setFixedSize(sizeHint());
}

QDate frmExportCalendar::fromDate() const
{
    return dtFrom->date();
}

QDate frmExportCalendar::toDate() const
{
    return dtTo->date();
}

void frmExportCalendar::confirm()
{
    // Equal dates pass, giving a one-day range. Only a last date strictly earlier than the first
    // keeps the dialog open, with focus on the last date so it can be chosen again.
    if (dtTo->date() < dtFrom->date()) {
        m_session.prompter().error(
            QStringLiteral("The last date is before the first date. Please choose the dates "
                           "again."));
        dtTo->setFocus();
        return;
    }
    accept();
}
