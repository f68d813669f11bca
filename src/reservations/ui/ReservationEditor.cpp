/*
 * Keeps the reservation form and the open reservation in step. Each field edit is written through
 * ReservationEdit to the row named by Session::CurrentReservationId as soon as the edit finishes.
 * Opening a stored reservation reads its row and fills the form under a FillingGuard, so filling
 * writes nothing. It then sets up the guest fields and asks the main window for screen 3. The
 * customer search runs a modal dialog, then reads Session::SelectedCustomerId and attaches that
 * customer, or a new empty one, to the open reservation inside one database transaction.
 */
#include "reservations/ui/ReservationEditor.h"

#include "availability/core/SeatingRules.h"
#include "availability/core/TableChoice.h"
#include "base/core/Session.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/UnexpectedError.h"
#include "customers/core/CustomerStore.h"
#include "customers/ui/frmCustomerSearch.h"
#include "data/core/Lookups.h"
#include "data/core/Values.h"
#include "reservations/core/ReservationEdit.h"
#include "reservations/ui/ReservationPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// Pauses the time write-through while the form is filled, and restores it however the
// filling ends.
class FillingGuard
{
public:
    // Sets the flag first and then turns the panel's write-through off, so any signal raised while
    // the form is filled finds both paused.
    FillingGuard(bool& filling, ReservationPanel& form) : m_filling(filling), m_form(form)
    {
        m_filling = true;
        m_form.setWriteThrough(false);
    }
    // Runs on every exit from the guarded scope, including an exception thrown while filling, and
    // restores the two settings in the reverse order.
    ~FillingGuard()
    {
        m_form.setWriteThrough(true);
        m_filling = false;
    }
    // A copy's destructor would resume write-through and clear the flag a second time, so copying
    // is deleted.
    FillingGuard(const FillingGuard&) = delete;
    FillingGuard& operator=(const FillingGuard&) = delete;

private:
    bool& m_filling;
    ReservationPanel& m_form;
};

} // namespace

// Wiring only. The editor is parented to the window, so Qt destroys it with the window.
ReservationEditor::ReservationEditor(Session& session, ReservationPanel& form, QWidget& window)
    : QObject(&window), m_session(session), m_window(window), m_form(form)
{
    connectWrites();
    connect(m_form.cmdResCustomerSearch, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("cmdResCustomerSearch_Click"),
                    [this] { CustomerSearch(); });
    });
    // Enter in the search box starts the search, as the default button would.
    connect(m_form.txtResCustomerSearch, &QLineEdit::returnPressed, m_form.cmdResCustomerSearch,
            &QPushButton::click);
    // With this filter, the search button is the default button only while the search box has
    // focus; see eventFilter.
    m_form.txtResCustomerSearch->installEventFilter(this);
}

// Only an id above 0 counts as open, so the -1 the flow sets when nothing is open reads as closed.
bool ReservationEditor::hasOpenReservation() const
{
    return m_session.CurrentReservationId > 0;
}

// Reacts only to focus events of the search box. The event is always handed on to
// QObject::eventFilter, which does not consume it, so the box still receives it.
bool ReservationEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form.txtResCustomerSearch) {
        if (event->type() == QEvent::FocusIn)
            m_form.cmdResCustomerSearch->setDefault(true);
        else if (event->type() == QEvent::FocusOut)
            m_form.cmdResCustomerSearch->setDefault(false);
    }
    return QObject::eventFilter(watched, event);
}

// Text boxes write on editingFinished, which is Enter or loss of focus, not on each keystroke.
// Combo boxes write on every index change, so code that fills or refills them must block or guard
// them.
void ReservationEditor::connectWrites()
{
    connect(m_form.txtResNoOfCovers, &QLineEdit::editingFinished, this,
            &ReservationEditor::writeCovers);
    connect(m_form.txtResTakenBy, &QLineEdit::editingFinished, this,
            &ReservationEditor::writeTakenBy);
    connect(m_form.txtResPrice, &QLineEdit::editingFinished, this, &ReservationEditor::writePrice);
    connect(m_form.cboResSpecialOccasion, &QComboBox::currentIndexChanged, this, [this] {
        writeSelection(&ReservationEdit::writeOccasion,
                       selectedItemData(m_form.cboResSpecialOccasion));
    });
    connect(m_form.cboResMealPlan, &QComboBox::currentIndexChanged, this, [this] {
        writeSelection(&ReservationEdit::writeMealPlan, selectedItemData(m_form.cboResMealPlan));
    });
    connect(m_form.cboResVenue, &QComboBox::currentIndexChanged, this, [this] {
        writeSelection(&ReservationEdit::writeVenue, selectedItemData(m_form.cboResVenue));
    });
}

// Unlike taken-by and price, this write and the length update both run under runReported, so a
// failure from either is reported rather than dropped.
void ReservationEditor::writeCovers()
{
    if (hasOpenReservation())
        runReported(m_session, QStringLiteral("txtResNoOfCovers_LostFocus"), [this] {
            ReservationEdit::writeCovers(m_session.db(), m_session.CurrentReservationId,
                                         m_form.txtResNoOfCovers->text());
            followCovers();
        });
}

void ReservationEditor::followCovers()
{
    // A new reservation's length follows its party until tables are chosen for it; a stored
    // one keeps the length it was booked with.
    if (!m_session.IsNewReservation || !m_form.cboResDineLength->isEnabled())
        return;
    // Non-numeric text is turned into a count by coversFrom. When dineLengthFor returns nothing
    // for that count, the current length is left as it is.
    const int covers = TableChoice::coversFrom(m_form.txtResNoOfCovers->text());
    if (const auto minutes =
            SeatingRules::dineLengthFor(SeatingRules::read(m_session.db()), covers))
        m_form.selectDineLength(*minutes);
}

void ReservationEditor::writeTakenBy()
{
    if (!hasOpenReservation())
        return;
    // A refused write is dropped; the box keeps what was typed.
    try {
        ReservationEdit::writeTakenBy(m_session.db(), m_session.CurrentReservationId,
                                      m_form.txtResTakenBy->text());
    } catch (const DbError&) {
    }
}

// Same pattern as writeTakenBy: a DbError is swallowed and any other exception passes on to the
// caller.
void ReservationEditor::writePrice()
{
    if (!hasOpenReservation())
        return;
    try {
        ReservationEdit::writePrice(m_session.db(), m_session.CurrentReservationId,
                                    m_form.txtResPrice->text());
    } catch (const DbError&) {
    }
}

// write is one of ReservationEdit's setters, taking (db, reservationId, selected id). A negative
// id is never written.
void ReservationEditor::writeSelection(void (*write)(const Database&, qint64, qint64), qint64 id)
{
    // Filling the form shows the stored values; it writes nothing.
    if (hasOpenReservation() && id >= 0 && !m_filling)
        runReported(m_session, QStringLiteral("ReservationEditor"),
                    [&] { write(m_session.db(), m_session.CurrentReservationId, id); });
}

// Clearing and adding items happen under a signal blocker, so they write nothing. Only the final
// selection below reaches writeSelection. When fillStored calls this, its guard has m_filling set,
// so even that selection is not written.
void ReservationEditor::refillOccasions(qint64 selectId)
{
    {
        const QSignalBlocker block(m_form.cboResSpecialOccasion);
        m_form.cboResSpecialOccasion->clear();
        for (const IdName& o : listSpecialOccasions(m_session.db()))
            m_form.cboResSpecialOccasion->addItem(o.name, o.id);
        m_form.cboResSpecialOccasion->setCurrentIndex(-1);
    }
    const int match = m_form.cboResSpecialOccasion->findData(selectId);
    // Selecting writes, so an occasion no longer listed is replaced by the first one.
    if (m_form.cboResSpecialOccasion->count() > 0)
        m_form.cboResSpecialOccasion->setCurrentIndex(match >= 0 ? match : 0);
}

// openStored runs under runReported, so a database error is reported under this name instead of
// escaping the caller.
void ReservationEditor::ShowReservationEditScreen(qint64 reservationId)
{
    runReported(m_session, QStringLiteral("ShowReservationEditScreen"),
                [&] { openStored(reservationId); });
}

// The guard lives until this function returns, so every field and list set below, including the
// refilled occasions, is shown without being written.
void ReservationEditor::fillStored(const ReservationEdit::Stored& stored)
{
    // Filling shows the stored values and writes none of them.
    const FillingGuard filling(m_filling, m_form);
    m_form.showStay(stored.start, stored.end);
    m_form.txtResNoOfCovers->setText(QString::number(stored.covers));
    // priceCents is optional. With no stored price the box is left empty rather than showing a
    // zero amount.
    m_form.txtResPrice->setText(stored.priceCents ? formatMoney(*stored.priceCents) : QString());
    m_form.txtResTakenBy->setText(stored.takenBy);
    SelectListItemByData(m_form.cboResMealPlan, stored.mealPlanId);
    SelectListItemByData(m_form.cboResVenue, stored.venueId);
    refillOccasions(stored.occasionId);
}

void ReservationEditor::openStored(qint64 reservationId)
{
    // The row is read before anything changes. If it is missing, the session and the form stay as
    // they were.
    const auto stored = ReservationEdit::read(m_session.db(), reservationId);
    if (!stored) {
        m_session.prompter().error(QStringLiteral("This reservation no longer exists."));
        return;
    }
    // The session is set before filling, so hasOpenReservation is already true. Only m_filling
    // keeps the selection handlers from writing.
    m_session.IsNewReservation = false;
    m_session.CurrentReservationId = reservationId;

    m_form.forgetStoredStay();
    fillStored(*stored);

    m_form.clearCustomerFields();
    // Index 1 is used only when the list has at least two entries; a shorter list keeps its
    // current selection. For customer 1, both lists are set again below.
    if (m_form.cboResReferred->count() > 1)
        m_form.cboResReferred->setCurrentIndex(1);
    if (m_form.cboResCustomerType->count() > 1)
        m_form.cboResCustomerType->setCurrentIndex(1);
    m_form.cboResSalutation->setCurrentIndex(-1);

    // A reservation stored with customer 1 gets a newly attached customer in its place. The form
    // then shows the defaults rather than customer 1's record.
    if (stored->customerId == 1) {
        const qint64 id = ReservationEdit::attachNewCustomer(m_session.db(), reservationId);
        m_session.SelectedCustomerId = QString::number(id);
        SelectListItemByText(m_form.cboResSalutation, QStringLiteral("Mr"));
        SelectListItemByData(m_form.cboResReferred, CustomerStore::DefaultReferralId);
        SelectListItemByData(m_form.cboResCustomerType, CustomerStore::DefaultCustomerTypeId);
    } else {
        m_session.SelectedCustomerId = QString::number(stored->customerId);
        if (const auto customer = CustomerStore::read(m_session.db(), stored->customerId))
            m_form.showCustomer(*customer);
    }
    // Both branches just set SelectedCustomerId to a number, so this conversion yields that same
    // id.
    m_session.CurrentCustomerId = m_session.SelectedCustomerId.toLongLong();
    m_form.cmdResOk->setEnabled(true);
    emit screenRequested(3);
}

void ReservationEditor::CustomerSearch()
{
    m_session.CustomerSearchText = m_form.txtResCustomerSearch->text();
    {
        frmCustomerSearch dialog(m_session, &m_window);
        dialog.exec();
    }
    m_form.picResCustSearch->hide();
    m_form.picResCustomer->show();
    m_form.cmdResOk->setEnabled(true);

    // Defaults and the split name are set first. For a chosen existing customer, showCustomer
    // below then overwrites them.
    m_form.clearCustomerFields();
    SelectListItemByText(m_form.cboResSalutation, QStringLiteral("Mr"));
    SelectListItemByData(m_form.cboResReferred, CustomerStore::DefaultReferralId);
    SelectListItemByData(m_form.cboResCustomerType, CustomerStore::DefaultCustomerTypeId);
    const QString& text = m_session.CustomerSearchText;
    // The text splits at its first space. For example, "Ann Lee Ray" gives first name "Ann" and
    // last name "Lee Ray", and "Ray" gives first name "Ray" and an empty last name.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    m_form.txtResFirstname->setText(space < 0 ? text : text.left(space));
    m_form.txtResLastname->setText(space < 0 ? QString() : text.mid(space + 1));

    bool ok = false;
    const qint64 chosen = m_session.SelectedCustomerId.toLongLong(&ok);
    qint64 attached = -1;
    // If the transaction call throws, the assignment to CurrentCustomerId below is skipped and the
    // previous id stays.
    m_session.db().transaction([&] {
        // Text that doesn't parse (ok false), or -1, means no customer was chosen, so an empty
        // customer is created.
        if (!ok || chosen == -1) {
            attached = ReservationEdit::createEmptyCustomer(m_session.db());
        } else {
            attached = chosen;
            if (const auto customer = CustomerStore::read(m_session.db(), chosen))
                m_form.showCustomer(*customer);
        }
        ReservationEdit::attachCustomer(m_session.db(), m_session.CurrentReservationId, attached);
    });
    // Only a customer that is really attached becomes the form's customer.
    m_session.CurrentCustomerId = attached;
    m_form.txtResFirstname->setFocus();
    // end(false) moves the cursor after the prefilled first name without selecting it.
    m_form.txtResFirstname->end(false);
}
