/*
 * Edits the seating rules: whether dining length follows party size, a grid of bands (starting
 * covers, minutes), and per-meal limits on covers starting in one quarter hour. load reads the
 * rules once into m_read and fills the widgets; appendBand and removeBand change the grid and call
 * showPartySizes, which rewrites the read-only third column from the typed starting covers. On OK,
 * save parses the widgets through typed, accepts without writing when the result equals m_read,
 * and otherwise writes only when SeatingRules::refusal returns an empty message. m_loading keeps
 * the grid's itemChanged handler from reacting to the dialog's own edits.
 */
#include "config/ui/frmConfigSeating.h"

#include "base/core/MealPeriods.h"
#include "base/core/Session.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Parses the trimmed text as an int, sign allowed: "-3" gives -3, while empty, fractional or
// out-of-range text gives nullopt.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A cell with no item reads as an empty string, which wholeNumber rejects.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Compares field by field; std::equal with both ranges needs the same count and the same order, so
// equal bands listed in another order count as different.
bool sameRules(const SeatingRules::Rules& a, const SeatingRules::Rules& b)
{
    const auto sameBand = [](const SeatingRules::Band& x, const SeatingRules::Band& y) {
        return x.fromCovers == y.fromCovers && x.minutes == y.minutes;
    };
    return a.lengthByCovers == b.lengthByCovers && a.slotCoversBreakfast == b.slotCoversBreakfast &&
           a.slotCoversLunch == b.slotCoversLunch && a.slotCoversDinner == b.slotCoversDinner &&
           std::equal(a.bands.cbegin(), a.bands.cend(), b.bands.cbegin(), b.bands.cend(), sameBand);
}

} // namespace

// load runs after every connection is made, so the grid's first fill already goes through the
// m_loading guard.
frmConfigSeating::frmConfigSeating(Session& session, QWidget* parent)
    : QDialog(parent), chkDineLengthByCovers(named<QCheckBox>(this, "chkDineLengthByCovers")),
      gBands(named<QTableWidget>(this, "gBands")),
      cmdAddBand(button(this, "cmdAddBand", QStringLiteral("Add &Band"))),
      cmdRemoveBand(button(this, "cmdRemoveBand", QStringLiteral("Re&move Band"))),
      txtSlotCoversBreakfast(named<QLineEdit>(this, "txtSlotCoversBreakfast")),
      txtSlotCoversLunch(named<QLineEdit>(this, "txtSlotCoversLunch")),
      txtSlotCoversDinner(named<QLineEdit>(this, "txtSlotCoversDinner")),
      cmdOK(named<QPushButton>(this, "cmdOK")),
      cmdCancel(button(this, "cmdCancel", QStringLiteral("&Cancel"))), m_session(session)
{
    setObjectName(QStringLiteral("frmConfigSeating"));
    setWindowTitle(QStringLiteral("Dining Lengths and Covers per Slot"));
    setModal(true);
    chkDineLengthByCovers->setText(QStringLiteral("Dining length by party size"));
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    // Three columns, in the order of the Column enum: FromColumn, MinutesColumn, SizesColumn.
    gBands->setColumnCount(3);
    gBands->setHorizontalHeaderLabels({QStringLiteral("From covers"),
                                       QStringLiteral("Dining length (minutes)"),
                                       QStringLiteral("Party sizes")});
    gBands->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    gBands->horizontalHeader()->setStretchLastSection(true);
    gBands->verticalHeader()->setVisible(false);
    gBands->setSelectionBehavior(QAbstractItemView::SelectRows);
    gBands->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QLineEdit* box : {txtSlotCoversBreakfast, txtSlotCoversLunch, txtSlotCoversDinner}) {
        // Three characters cap a limit at 999.
        box->setMaxLength(3);
        box->setPlaceholderText(QStringLiteral("No limit"));
    }

    auto* instructions = new QLabel(
        QStringLiteral("Instructions - with dining length by party size ticked, a new "
                       "reservation stays as long as the band its party size falls in: each "
                       "band holds from its covers up to the next band's. A limit of covers per "
                       "slot warns before more covers start in one quarter hour of a meal."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    auto* bandButtons = new QHBoxLayout;
    bandButtons->addStretch();
    bandButtons->addWidget(cmdAddBand);
    bandButtons->addWidget(cmdRemoveBand);
    auto* bands = new QGroupBox(QStringLiteral("Dining length by party size"), this);
    auto* bandLayout = new QVBoxLayout(bands);
    bandLayout->addWidget(chkDineLengthByCovers);
    bandLayout->addWidget(gBands, 1);
    bandLayout->addLayout(bandButtons);
    auto* pacing = new QGroupBox(
        QStringLiteral("Most covers starting in one 15-minute slot (empty or 0: no limit)"), this);
    auto* slotFields = new QFormLayout(pacing);
    slotFields->addRow(MealPeriods::Breakfast + QLatin1Char(':'), txtSlotCoversBreakfast);
    slotFields->addRow(MealPeriods::Lunch + QLatin1Char(':'), txtSlotCoversLunch);
    slotFields->addRow(MealPeriods::Dinner + QLatin1Char(':'), txtSlotCoversDinner);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(bands, 1);
    layout->addWidget(pacing);
    layout->addLayout(buttons);

    // Skips the sizes column, and any change while m_loading is set, which covers appendBand's
    // inserts and showPartySizes' own writes, so the handler never re-enters itself.
    connect(gBands, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_loading && item->column() != SizesColumn)
            showPartySizes();
    });
    connect(cmdAddBand, &QPushButton::clicked, this, [this] { addBand(); });
    connect(cmdRemoveBand, &QPushButton::clicked, this, [this] { removeBand(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runReported(m_session, QStringLiteral("frmConfigSeating.cmdOK_Click"), [this] { save(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    runReported(m_session, QStringLiteral("frmConfigSeating.Form_Load"), [this] { load(); });
}

// m_read keeps the rules exactly as read, for save's unchanged check; setRowCount(0) drops earlier
// rows so a repeated load does not duplicate bands.
void frmConfigSeating::load()
{
    m_read = SeatingRules::read(m_session.db());
    chkDineLengthByCovers->setChecked(m_read.lengthByCovers);
    gBands->setRowCount(0);
    for (const SeatingRules::Band& band : m_read.bands)
        appendBand(band.fromCovers, band.minutes);
    // Zero or less shows as an empty box, meaning no limit: 12 shows "12", 0 shows "".
    const auto limitText = [](int limit) { return limit > 0 ? QString::number(limit) : QString(); };
    txtSlotCoversBreakfast->setText(limitText(m_read.slotCoversBreakfast));
    txtSlotCoversLunch->setText(limitText(m_read.slotCoversLunch));
    txtSlotCoversDinner->setText(limitText(m_read.slotCoversDinner));
}

// Fills the row under m_loading, so its three setItem calls do not each recompute the sizes, then
// recomputes once for the whole grid.
void frmConfigSeating::appendBand(int fromCovers, int minutes)
{
    m_loading = true;
    const int row = gBands->rowCount();
    gBands->insertRow(row);
    gBands->setItem(row, FromColumn, new QTableWidgetItem(QString::number(fromCovers)));
    gBands->setItem(row, MinutesColumn, new QTableWidgetItem(QString::number(minutes)));
    auto* sizes = new QTableWidgetItem;
    // Without ItemIsEditable the sizes cell can be selected but not typed into.
    sizes->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    gBands->setItem(row, SizesColumn, sizes);
    m_loading = false;
    showPartySizes();
}

// Each band reaches up to one below the smallest start above its own. Starts 1, 3, 5 show "1-2",
// "3-4", "5+"; starts 1, 2 show "1" and "2+"; two rows both starting at 4 both show the same text,
// since only strictly larger starts count as next. A row whose start is not a number or is below 1
// shows empty and is ignored by the others.
void frmConfigSeating::showPartySizes()
{
    QVector<std::optional<int>> from;
    for (int row = 0; row < gBands->rowCount(); ++row) {
        const auto covers = wholeNumber(cellText(gBands, row, FromColumn));
        from << (covers && *covers >= 1 ? covers : std::nullopt);
    }
    // Set while writing the sizes, so these setText calls do not trigger the itemChanged handler.
    m_loading = true;
    for (int row = 0; row < gBands->rowCount(); ++row) {
        QString text;
        if (const auto start = from[row]) {
            std::optional<int> next;
            for (const auto& other : from) {
                if (other && *other > *start && (!next || *other < *next))
                    next = other;
            }
            if (!next)
                text = QStringLiteral("%1+").arg(*start);
            else if (*next - 1 == *start)
                text = QString::number(*start);
            else
                text = QStringLiteral("%1-%2").arg(*start).arg(*next - 1);
        }
        if (QTableWidgetItem* item = gBands->item(row, SizesColumn))
            item->setText(text);
    }
    m_loading = false;
}

// Walks the rows in grid order, keeping one more than the largest start seen and that row's
// minutes. With bands 1→90 and 4→120 the new band is 5→120; with no readable start it is 1→90. If
// the largest row's minutes are not a number, the minutes of the previous largest row are kept.
// The start is capped at SeatingRules::MaxCovers, so when the largest band already starts there
// the new row repeats that start.
void frmConfigSeating::addBand()
{
    // After the largest band, as long as it.
    int fromCovers = 1;
    int minutes = 90;
    for (int row = 0; row < gBands->rowCount(); ++row) {
        const auto covers = wholeNumber(cellText(gBands, row, FromColumn));
        if (!covers || *covers < fromCovers)
            continue;
        fromCovers = std::min(*covers + 1, SeatingRules::MaxCovers);
        if (const auto length = wholeNumber(cellText(gBands, row, MinutesColumn)))
            minutes = *length;
    }
    appendBand(fromCovers, minutes);
    const int row = gBands->rowCount() - 1;
    // Opens the new row's start for typing straight away.
    gBands->setCurrentCell(row, FromColumn);
    gBands->editItem(gBands->item(row, FromColumn));
}

void frmConfigSeating::removeBand()
{
    // currentRow is -1 when the grid has no current row, including when it is empty.
    const int row = gBands->currentRow();
    if (row < 0) {
        m_session.prompter().error(QStringLiteral("Please select a band to remove."));
        return;
    }
    gBands->removeRow(row);
    showPartySizes();
}

// Stops at the first unreadable cell and names it by column header and 1-based band number: an
// empty minutes cell in the third row gives "Please enter the Dining length (minutes) of band 3 as
// a whole number.". Ranges are not checked here; save leaves them to SeatingRules::refusal.
std::optional<SeatingRules::Rules> frmConfigSeating::typed()
{
    SeatingRules::Rules rules;
    rules.lengthByCovers = chkDineLengthByCovers->isChecked();
    const auto notANumber = [this](int row, Column column) {
        m_session.prompter().error(
            QStringLiteral("Please enter the %1 of band %2 as a whole number.")
                .arg(gBands->horizontalHeaderItem(column)->text())
                .arg(row + 1));
        gBands->setCurrentCell(row, column);
        gBands->setFocus();
    };
    for (int row = 0; row < gBands->rowCount(); ++row) {
        const auto fromCovers = wholeNumber(cellText(gBands, row, FromColumn));
        if (!fromCovers) {
            notANumber(row, FromColumn);
            return std::nullopt;
        }
        const auto minutes = wholeNumber(cellText(gBands, row, MinutesColumn));
        if (!minutes) {
            notANumber(row, MinutesColumn);
            return std::nullopt;
        }
        rules.bands.push_back({*fromCovers, *minutes});
    }
    // The rows may be typed in any order; a band's reach follows from its covers.
    std::stable_sort(rules.bands.begin(), rules.bands.end(),
                     [](const SeatingRules::Band& a, const SeatingRules::Band& b) {
                         return a.fromCovers < b.fromCovers;
                     });
    // Ties each box to its meal name for the message and to the Rules field it fills, so the three
    // limits share one loop.
    struct Limit {
        QLineEdit* box;
        QString period;
        int* value;
    };
    const Limit limits[] = {
        {txtSlotCoversBreakfast, MealPeriods::Breakfast, &rules.slotCoversBreakfast},
        {txtSlotCoversLunch, MealPeriods::Lunch, &rules.slotCoversLunch},
        {txtSlotCoversDinner, MealPeriods::Dinner, &rules.slotCoversDinner}};
    for (const Limit& limit : limits) {
        // An empty box leaves the field as a default-constructed Rules holds it, while "0" is
        // stored as 0.
        if (limit.box->text().trimmed().isEmpty())
            continue;
        const auto covers = wholeNumber(limit.box->text());
        if (!covers) {
            m_session.prompter().error(
                QStringLiteral("Please enter the most covers starting in one %1 slot as a whole "
                               "number, or leave it empty for no limit.")
                    .arg(limit.period));
            limit.box->setFocus();
            return std::nullopt;
        }
        *limit.value = *covers;
    }
    return rules;
}

// A parse error leaves the dialog open with the fields as typed.
void frmConfigSeating::save()
{
    const auto rules = typed();
    if (!rules)
        return;
    // Unchanged, the book keeps what it holds, even values another tool stored out of range.
    if (sameRules(*rules, m_read)) {
        accept();
        return;
    }
    // A non-empty message means the rules are refused: it is shown, nothing is written and the
    // dialog stays open.
    const QString why = SeatingRules::refusal(*rules);
    if (!why.isEmpty()) {
        m_session.prompter().error(why);
        return;
    }
    SeatingRules::write(m_session.db(), *rules);
    accept();
}
