/*
 * A modal dialog that lists the tables free for one reservation's stay and lets the user mark the
 * rows to reserve. It keeps a running total of marked covers, and OK replaces the reservation's
 * table assignments with the marked rows. DoSetup rebuilds the grid and the parallel vectors
 * m_chosen and m_covers, whose index i describes grid row i+1. It then calls suggest, which ranks
 * seatings through TableChoice over the same rows and may mark the best one by calling clickRow.
 * Every refill, from the percentage box or a header click, drops unsaved marks and restarts from
 * the tables the reservation already holds.
 */
#include "availability/ui/frmAvailableTables.h"

#include "availability/core/TableChoice.h"
#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/Panel.h"
#include "base/ui/UnexpectedError.h"
#include "data/core/SettingsRow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Shown in the Table Notes column of a placeholder row when no table is free.
const QString NoTables = QStringLiteral("No tables are available for this date.");

QLabel* namedLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

frmAvailableTables::frmAvailableTables(Session& session, Input input, QWidget* parent)
    : QDialog(parent), m_session(session), m_input(std::move(input))
{
    setObjectName(QStringLiteral("frmAvailableTables"));
    setWindowTitle(QStringLiteral("Available Tables"));
    setModal(true);

    lblInstructions = namedLabel(this, "lblInstructions");
    lblInstructions->setWordWrap(true);

    g = new Grid(this);
    g->setObjectName(QStringLiteral("g"));
    g->setSelectionMode(QAbstractItemView::NoSelection);
    // The cover column reads, for example, "Total Covers" when the cover name is "Cover".
    g->gridModel()->setHeaders({QStringLiteral("Name"),
                                QStringLiteral("Total ") + m_input.coverName + QStringLiteral("s"),
                                QStringLiteral("Table Notes"), QStringLiteral("Table Block")});
    g->gridModel()->setHeaderAlignment(Qt::AlignHCenter | Qt::AlignTop);
    g->setColumnWidthTwips(0, 800);
    g->setColumnWidthTwips(1, 1000);
    g->setColumnWidthTwips(2, 1600);
    g->setColumnWidthTwips(3, 1600);
    g->setRowHeightTwips(300);
    g->setFillColumn(2, 0);
    g->setMinimumSize(twipsToPixels(5400, this), twipsToPixels(3600, this));

    cboPercentage = new QComboBox(this);
    cboPercentage->setObjectName(QStringLiteral("cboPercentage"));
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(
        namedLabel(this, "lblPercentage", QStringLiteral("Percentage of tables to show:")));
    percentRow->addWidget(cboPercentage);
    percentRow->addStretch();

    auto* covers = new QGroupBox(this);
    covers->setObjectName(QStringLiteral("fraCovers"));
    lblCoversRequiredCaption = namedLabel(covers, "lblLabels_26");
    lblCoversRequired = namedLabel(covers, "lblCoversRequired");
    lblCoversSelectedCaption = namedLabel(covers, "lblLabels_0");
    lblCoversSelected = namedLabel(covers, "lblCoversSelected", QStringLiteral("0"));
    auto* coverRow = new QHBoxLayout(covers);
    coverRow->addWidget(lblCoversRequiredCaption);
    coverRow->addWidget(lblCoversRequired);
    coverRow->addSpacing(24);
    coverRow->addWidget(lblCoversSelectedCaption);
    coverRow->addWidget(lblCoversSelected);
    coverRow->addStretch();

    lblSuggestion = namedLabel(this, "lblSuggestion");
    lblSuggestion->setWordWrap(true);
    // The dialog's size is fixed before the first suggestion is known.
    lblSuggestion->setMinimumHeight(lblSuggestion->fontMetrics().lineSpacing() * 2);

    cdmOk = new QPushButton(QStringLiteral("OK"), this);
    cdmOk->setObjectName(QStringLiteral("cdmOk"));
    cdmOk->setDefault(true);
    cdmOk->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cdmOk);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addLayout(percentRow);
    layout->addWidget(g, 1);
    layout->addWidget(covers);
    layout->addWidget(lblSuggestion);
    layout->addLayout(buttons);
    // Taken after every widget is laid out, so the fixed size includes the two-line suggestion
    // label.
    setFixedSize(sizeHint());

    connect(cdmOk, &QPushButton::clicked, this, &frmAvailableTables::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(g, &Grid::rowClicked, this, [this](int row, int) { clickRow(row); });
    connect(g, &Grid::headerClicked, this, [this](int column) {
        runReported(m_session, QStringLiteral("g_Click"), [&] { clickHeader(column); });
    });

    // The box is filled and preset before its change signal is connected, so only the explicit
    // DoSetup below builds the first list.
    fillPercentages();
    connect(cboPercentage, &QComboBox::currentIndexChanged, this, [this] {
        runReported(m_session, QStringLiteral("cboPercentage_Click"), [this] { DoSetup(); });
    });
    DoSetup();
}

void frmAvailableTables::fillPercentages()
{
    const QSignalBlocker block(cboPercentage);
    // Twenty entries, 100% down to 5% in steps of 5, each carrying its number as item data.
    for (int p = 100; p >= 5; p -= 5)
        cboPercentage->addItem(QString::number(p) + QStringLiteral("%"), p);
    // With no index set, a stored setting that matches no entry leaves the box empty, which
    // DoSetup reads as showing every table.
    cboPercentage->setCurrentIndex(-1);
    SelectListItemByData(cboPercentage, m_session.settings().percentageTablesToShow());
}

void frmAvailableTables::DoSetup()
{
    const auto settings = readSettingsRow(m_session.db());
    // Without a settings row the list is left as it stood.
    if (!settings)
        return;

    const PaintPause pause(this);
    lblCoversRequired->setText(m_input.coversRequired);
    lblCoversRequiredCaption->setText(m_input.coverName + QStringLiteral("s required:"));
    lblCoversSelectedCaption->setText(QStringLiteral("Selected ") + m_input.coverName +
                                      QStringLiteral("s:"));
    m_selectedCovers = 0;
    lblCoversSelected->setText(QStringLiteral("0"));
    lblInstructions->setText(QStringLiteral(
        "Instructions - The list below shows the tables available for your selected date and "
        "time. Click the table(s) to reserve and then click Ok. To return to the previous "
        "screen press Cancel."));

    AvailableTables::Request request;
    request.reservationId = m_input.reservationId;
    request.venueId = m_input.venueId;
    request.date = m_input.date;
    request.period = m_input.period;
    request.sortKey = SortKey;
    // A dine length of 0 or less falls back to the settings' default; for example, 0 with a
    // default of 90 gives a 90-minute stay.
    const int minutes = m_input.dineMinutes > 0 ? m_input.dineMinutes : settings->dineLength;
    // An unset slot is taken as midnight of the reservation date.
    const QTime slot = m_input.slot.isValid() ? m_input.slot : QTime(0, 0);
    request.stay = Availability::proposedStay(m_input.date, slot, minutes);

    std::optional<int> percentage;
    if (cboPercentage->currentIndex() >= 0)
        percentage = cboPercentage->currentData().toInt();
    const QVector<AvailableTables::Row> rows = AvailableTables::visibleRows(
        AvailableTables::candidates(m_session.db(), request), percentage);

    QVector<GridModel::Row> cells;
    m_chosen.clear();
    m_covers.clear();
    // The vectors grow together so entry i always matches grid row i+1. Rows the reservation
    // already holds start marked and count toward the selected covers.
    for (const AvailableTables::Row& row : rows) {
        cells.push_back({{row.name, QString::number(row.totalCovers), row.comments, row.blockName},
                         row.tableId,
                         {},
                         {}});
        m_chosen.push_back(row.chosen);
        m_covers.push_back(row.totalCovers);
        if (row.chosen)
            m_selectedCovers += row.totalCovers;
    }
    const bool empty = cells.isEmpty();
    if (empty) {
        // The placeholder carries table ID 0, which clickRow ignores. The vectors still get an
        // entry so they stay aligned with the grid.
        cells.push_back({{QString(), QString(), NoTables, QString()}, 0, {}, {}});
        m_chosen.push_back(false);
        m_covers.push_back(0);
    }
    g->gridModel()->setRows(cells);
    if (empty)
        g->verticalHeader()->resizeSection(0, twipsToPixels(600, g));
    // Grid rows are 1-based.
    for (int r = 1; r <= g->dataRows(); ++r)
        paintRow(r);
    lblCoversSelected->setText(QString::number(m_selectedCovers));
    suggest(request, rows, percentage);
}

void frmAvailableTables::suggest(const AvailableTables::Request& request,
                                 const QVector<AvailableTables::Row>& rows,
                                 std::optional<int> percentage)
{
    lblSuggestion->clear();
    // A blank or unreadable covers figure gives 0 and no suggestion.
    const int covers = TableChoice::coversFrom(m_input.coversRequired);
    if (covers == 0)
        return;
    TableChoice::Request choice = TableChoice::forList(request, covers);
    // The ranking sees the same percentage and rows as the list, so it weighs only tables the user
    // can see.
    choice.percentage = percentage;
    const TableChoice::Result result = TableChoice::ranked(m_session.db(), choice, rows);
    lblSuggestion->setText(TableChoice::suggestionLine(result, covers, m_input.coverName));
    const TableChoice::Choice* best = result.best();
    if (!best)
        return;
    // The tables the reservation already holds stay as they are; the line still says what
    // would fit best.
    if (std::find(m_chosen.cbegin(), m_chosen.cend(), true) != m_chosen.cend())
        return;
    // Nothing is marked at this point, so each click marks its row. A best of T1 (2 covers) plus
    // T2 (4 covers) leaves 6 selected covers. A table not found in the grid is skipped.
    for (const qint64 tableId : best->tableIds) {
        for (int r = 1; r <= g->dataRows(); ++r) {
            if (g->rowData(r) == tableId) {
                clickRow(r);
                break;
            }
        }
    }
}

void frmAvailableTables::paintRow(int gridRow)
{
    const int i = gridRow - 1;
    // QVector::value gives false past the end, so a row beyond the vector paints as unmarked.
    if (m_chosen.value(i)) {
        g->gridModel()->setRowColours(i, palette().color(QPalette::Highlight), Qt::white);
        return;
    }
    // Colours alternate by 1-based row: rows 1, 3 and 5 take the odd colour.
    g->gridModel()->setRowColours(i, gridRow % 2 == 1 ? Colours::OddRow : Colours::EvenRow,
                                  Qt::black);
}

bool frmAvailableTables::isChosen(int gridRow) const
{
    return m_chosen.value(gridRow - 1);
}

void frmAvailableTables::addCovers(int covers)
{
    m_selectedCovers += covers;
    lblCoversSelected->setText(QString::number(m_selectedCovers));
}

void frmAvailableTables::clickRow(int gridRow)
{
    const qint64 tableId = g->rowData(gridRow);
    // The "no tables" row and clicks outside the list choose nothing.
    if (tableId <= 0)
        return;
    // The same table cannot be marked on two rows. The clicked row itself is excluded, so it can
    // always be unmarked.
    for (int r = 1; r <= g->dataRows(); ++r) {
        if (r != gridRow && isChosen(r) && g->rowData(r) == tableId) {
            m_session.prompter().error(
                QStringLiteral("This table has already been selected in this reservation and can "
                               "not be selected again."));
            return;
        }
    }
    const int i = gridRow - 1;
    m_chosen[i] = !m_chosen[i];
    // Marking adds the row's covers and unmarking takes them off, which keeps the label equal to
    // the sum of the marked rows.
    addCovers(m_chosen[i] ? m_covers[i] : -m_covers[i]);
    paintRow(gridRow);
}

void frmAvailableTables::clickHeader(int column)
{
    SortKey = AvailableTables::sortKeyForColumn(column);
    // Refilling under the new order also resets the marks to the tables the reservation holds.
    DoSetup();
}

void frmAvailableTables::accept()
{
    QVector<qint64> tables;
    for (int r = 1; r <= g->dataRows(); ++r) {
        // The zero check leaves out the placeholder row.
        if (isChosen(r) && g->rowData(r) != 0)
            tables.push_back(g->rowData(r));
    }
    bool stored = false;
    runReported(m_session, QStringLiteral("cdmOk_Click"), [&] {
        m_added =
            AvailableTables::replaceAssignments(m_session.db(), m_input.reservationId, tables);
        stored = true;
    });
    // stored is set only when the replacement ran to its end, so the dialog closes only after the
    // assignments were replaced.
    if (stored)
        QDialog::accept();
}
