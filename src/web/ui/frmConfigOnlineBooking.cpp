/*
 * A modal dialog that edits the settings for web bookings. The constructor builds the form, wires
 * the buttons and then calls load, which reads the stored settings into m_read and fills the
 * fields from them. OK runs save. Save calls typed to turn the fields back into a Settings value,
 * and then writes it only when it differs from m_read and OnlineBooking::refusal has no objection.
 * load, typed and save share m_read and m_noticeShown, so values the user left alone go back
 * exactly as they were read, including a notice that is not a whole number of hours. Cancel
 * rejects the dialog, and nothing is written until OK succeeds.
 */
#include "web/ui/frmConfigOnlineBooking.h"

#include "base/core/MealPeriods.h"
#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/NameLists.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Each venue row keeps its database id under this role, so typed can collect unticked venues by id
// rather than by row position or name.
constexpr int VenueIdRole = Qt::UserRole;

// Trims the text and parses it as an int; empty text, letters, decimals such as "1.5" and values
// beyond int all give nullopt. For example, " 12 " gives 12 and "-3" gives -3, because sign and
// range are left for OnlineBooking::refusal to judge.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Compares each of the eight fields that typed fills, so save can tell an untouched form from an
// edited one; a field left out here would let its edits be skipped when nothing else changed.
bool sameSettings(const OnlineBooking::Settings& a, const OnlineBooking::Settings& b)
{
    return a.open == b.open && a.noticeMinutes == b.noticeMinutes && a.daysAhead == b.daysAhead &&
           a.maxCovers == b.maxCovers && a.breakfast == b.breakfast && a.lunch == b.lunch &&
           a.dinner == b.dinner && a.closedVenues == b.closedVenues;
}

// The label's mnemonic letter (the one after &) moves keyboard focus to buddy, which is why every
// field label is made through this helper.
QLabel* buddyLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* label = named<QLabel>(parent, name);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Every widget is created by named with this dialog as its parent, so the dialog owns them and
// each one can be found by its object name.
frmConfigOnlineBooking::frmConfigOnlineBooking(Session& session, QWidget* parent)
    : QDialog(parent), chkOnlineOpen(named<QCheckBox>(this, "chkOnlineOpen")),
      txtNoticeHours(named<QLineEdit>(this, "txtNoticeHours")),
      txtDaysAhead(named<QLineEdit>(this, "txtDaysAhead")),
      txtMaxCovers(named<QLineEdit>(this, "txtMaxCovers")),
      lstVenues(named<QListWidget>(this, "lstVenues")),
      chkBreakfast(named<QCheckBox>(this, "chkBreakfast")),
      chkLunch(named<QCheckBox>(this, "chkLunch")), chkDinner(named<QCheckBox>(this, "chkDinner")),
      cmdOK(named<QPushButton>(this, "cmdOK")),
      cmdCancel(button(this, "cmdCancel", QStringLiteral("&Cancel"))), m_session(session)
{
    setObjectName(QStringLiteral("frmConfigOnlineBooking"));
    setWindowTitle(QStringLiteral("Online Booking"));
    setModal(true);
    chkOnlineOpen->setText(QStringLiteral("Take bookings on the web page"));
    chkBreakfast->setText(MealPeriods::Breakfast);
    chkLunch->setText(MealPeriods::Lunch);
    chkDinner->setText(MealPeriods::Dinner);
    cmdOK->setText(QStringLiteral("OK"));
    // Being the default button, OK fires when Enter is pressed in any of the line edits.
    cmdOK->setDefault(true);
    // Four digits reach past every limit, so hours times 60 stays far inside an int.
    for (QLineEdit* box : {txtNoticeHours, txtDaysAhead, txtMaxCovers})
        box->setMaxLength(4);

    // The QVBoxLayout built below is the only layout given this dialog as its parent; fields and
    // buttons are adopted when they are added to it with addLayout.
    auto* fields = new QFormLayout;
    fields->addRow(chkOnlineOpen);
    fields->addRow(buddyLabel(this, "lblNoticeHours",
                              QStringLiteral("Guests must book at least this many &hours ahead:"),
                              txtNoticeHours),
                   txtNoticeHours);
    fields->addRow(buddyLabel(this, "lblDaysAhead",
                              QStringLiteral("Guests may book up to this many &days ahead:"),
                              txtDaysAhead),
                   txtDaysAhead);
    fields->addRow(buddyLabel(this, "lblMaxCovers",
                              QStringLiteral("The largest &party one booking may hold, in covers:"),
                              txtMaxCovers),
                   txtMaxCovers);
    auto* periods = new QGroupBox(QStringLiteral("Meal periods offered"), this);
    auto* periodLayout = new QHBoxLayout(periods);
    periodLayout->addWidget(chkBreakfast);
    periodLayout->addWidget(chkLunch);
    periodLayout->addWidget(chkDinner);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buddyLabel(this, "lblVenues",
                                 QStringLiteral("&Venues offered (untick one to leave it out):"),
                                 lstVenues));
    // Stretch factor 1 hands all spare height to the venue list, so the rows above and below it
    // keep their natural size.
    layout->addWidget(lstVenues, 1);
    layout->addWidget(periods);
    layout->addLayout(buttons);

    // save accepts only on success, so after an error message from typed or refusal the dialog
    // stays open for the user to correct.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigOnlineBooking.cmdOK_Click"),
                    [this] { save(); });
    });
    // Reject closes the dialog directly; save is never reached, so nothing is written.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // load runs last, once every widget exists and the buttons are connected.
    runReported(m_session, QStringLiteral("frmConfigOnlineBooking.Form_Load"), [this] { load(); });
}

void frmConfigOnlineBooking::load()
{
    // m_read is the baseline: typed reuses its notice minutes and save compares against the whole
    // of it.
    m_read = OnlineBooking::read(m_session.db());
    chkOnlineOpen->setChecked(m_read.open);
    // Minutes that are no whole hours show as such until hours are typed over them.
    if (m_read.noticeMinutes % 60 == 0) {
        // For example, 120 stored minutes shows "2". Stored 90 minutes leaves the box empty with
        // the placeholder "90 minutes", and m_noticeShown is empty, so a box left empty keeps the
        // 90.
        m_noticeShown = QString::number(m_read.noticeMinutes / 60);
        txtNoticeHours->setPlaceholderText(QString());
    } else {
        m_noticeShown.clear();
        txtNoticeHours->setPlaceholderText(QStringLiteral("%1 minutes").arg(m_read.noticeMinutes));
    }
    // Setting the text to exactly m_noticeShown is what lets typed recognise the box as untouched.
    txtNoticeHours->setText(m_noticeShown);
    txtDaysAhead->setText(QString::number(m_read.daysAhead));
    txtMaxCovers->setText(QString::number(m_read.maxCovers));
    // Clearing first keeps a second load from listing each venue twice.
    lstVenues->clear();
    for (const IdName& venue : NameLists::list(m_session.db(), NameLists::List::Venue)) {
        auto* item = new QListWidgetItem(venue.name, lstVenues);
        item->setData(VenueIdRole, venue.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The stored set names the closed venues, so a venue not in it starts ticked, that is,
        // offered.
        item->setCheckState(m_read.closedVenues.contains(venue.id) ? Qt::Unchecked : Qt::Checked);
    }
    chkBreakfast->setChecked(m_read.breakfast);
    chkLunch->setChecked(m_read.lunch);
    chkDinner->setChecked(m_read.dinner);
}

// Reads notice, days and covers in that order and stops at the first field that is not a number,
// so only one error is shown and focus goes to that field.
std::optional<OnlineBooking::Settings> frmConfigOnlineBooking::typed()
{
    OnlineBooking::Settings settings;
    settings.open = chkOnlineOpen->isChecked();
    const auto number = [this](QLineEdit* box, const QString& what) -> std::optional<int> {
        const auto value = wholeNumber(box->text());
        if (!value) {
            m_session.prompter().error(
                QStringLiteral("Please enter %1 as a whole number.").arg(what));
            box->setFocus();
        }
        return value;
    };
    // An untouched box keeps the stored minutes as they are: 90 survives a save even though the
    // box can only express hours. Typing "2" replaces it with 120.
    if (txtNoticeHours->text() == m_noticeShown) {
        settings.noticeMinutes = m_read.noticeMinutes;
    } else {
        const auto hours = number(txtNoticeHours, QStringLiteral("the least notice in hours"));
        if (!hours)
            return std::nullopt;
        // The four-character limit caps the text at "9999" hours, which gives 599940 minutes, well
        // inside an int.
        settings.noticeMinutes = *hours * 60;
    }
    const auto days = number(txtDaysAhead, QStringLiteral("the days ahead"));
    if (!days)
        return std::nullopt;
    settings.daysAhead = *days;
    const auto covers = number(txtMaxCovers, QStringLiteral("the largest party in covers"));
    if (!covers)
        return std::nullopt;
    settings.maxCovers = *covers;
    // closedVenues is filled only from the rows listed here.
    for (int row = 0; row < lstVenues->count(); ++row) {
        const QListWidgetItem* item = lstVenues->item(row);
        // Any state other than Checked, including a partial check, counts as a closed venue.
        if (item->checkState() != Qt::Checked)
            settings.closedVenues.insert(item->data(VenueIdRole).toLongLong());
    }
    settings.breakfast = chkBreakfast->isChecked();
    settings.lunch = chkLunch->isChecked();
    settings.dinner = chkDinner->isChecked();
    return settings;
}

void frmConfigOnlineBooking::save()
{
    // nullopt means typed has already shown its message and focused the field, so the dialog
    // simply stays open.
    const auto settings = typed();
    if (!settings)
        return;
    // Unchanged, the book keeps what it holds, even values another tool stored out of range.
    if (sameSettings(*settings, m_read)) {
        // Nothing changed, so the dialog closes without refusal or write being called.
        accept();
        return;
    }
    // Empty text means the settings are acceptable; any other text is shown to the user, and
    // nothing is written.
    const QString why = OnlineBooking::refusal(*settings);
    if (!why.isEmpty()) {
        m_session.prompter().error(why);
        return;
    }
    // If write throws, accept is never reached and the dialog stays open.
    OnlineBooking::write(m_session.db(), *settings);
    accept();
}
