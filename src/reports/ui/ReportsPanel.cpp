/*
 * Builds the reports screen, an instructions line, a group of caption and value labels for the
 * figures and the week's guests, and a chart area with the chart and style lists, the expand
 * button and the chart, and refreshes it from the book. RefreshReportScreen computes every figure
 * with ReportStatistics::compute and writes them to the labels; RefreshGraph loads one chart's
 * values with ReportCharts::load and hands them to the ReportChart c, while a change of style goes
 * straight to c. Both refreshes run through runReported under their own names. The constructor
 * builds the widgets before laying them out and connects signals once every control exists.
 */
#include "reports/ui/ReportsPanel.h"

#include "base/core/Session.h"
#include "base/ui/UnexpectedError.h"
#include "reports/core/ReportCharts.h"
#include "reports/core/ReportStatistics.h"
#include "reports/ui/ReportChart.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString ExpandCaption = QStringLiteral("<< Expand");
const QString ShrinkCaption = QStringLiteral("Shrink >>");

// Values are selectable with the mouse so a figure can be copied.
QLabel* figureLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ReportsPanel::ReportsPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picReports"), QStringLiteral("View Reports"), 7, parent),
      m_session(session)
{
    lblReportsInstructions = new QLabel(
        QStringLiteral("Instructions - you are currently viewing the reports. To change the graph "
                       "display select from the View Graph list."),
        frame());
    lblReportsInstructions->setObjectName(QStringLiteral("lblReportsInstructions"));
    lblReportsInstructions->setWordWrap(true);
    area()->addWidget(lblReportsInstructions);

    // Both builders must run before the layout below, which places fraStatistics, cmdExpand, the
    // two lists and c.
    buildStatistics();
    buildChartArea();
    auto* row = new QHBoxLayout;
    row->addWidget(fraStatistics);
    auto* chartColumn = new QVBoxLayout;
    auto* choices = new QHBoxLayout;
    choices->addWidget(cmdExpand);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("View Graph:"), frame()));
    choices->addWidget(cboGraphType);
    choices->addWidget(new QLabel(QStringLiteral("Graph Style:"), frame()));
    choices->addWidget(cboGraphStyle);
    choices->addStretch();
    chartColumn->addLayout(choices);
    // The chart takes the spare height of its column, and the column the spare width of the row,
    // so hiding the statistics lets the chart widen.
    chartColumn->addWidget(c, 1);
    row->addLayout(chartColumn, 1);
    area()->addLayout(row, 1);

    cmdRefreshReports = new QPushButton(QStringLiteral("Refresh"), frame());
    cmdRefreshReports->setObjectName(QStringLiteral("cmdRefreshReports"));
    buttonStrip()->addWidget(cmdRefreshReports);
    buttonStrip()->addStretch();

    // Connected last, since connectControls also wires cmdRefreshReports, made just above.
    connectControls();
}

void ReportsPanel::buildStatistics()
{
    fraStatistics = new QGroupBox(QStringLiteral("Statistics"), frame());
    fraStatistics->setObjectName(QStringLiteral("fraStatistics"));
    auto* grid = new QGridLayout(fraStatistics);
    int row = 0;
    // Each call puts a caption in column 0 and a value in column 1 of the next grid row and
    // returns the value label; row is captured by reference so it keeps counting for the heading
    // and the days after the twelve figures.
    auto add = [&](const QString& caption, const QString& name) {
        QLabel* value = figureLabel(fraStatistics, name);
        grid->addWidget(new QLabel(caption, fraStatistics), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    lblCapacity = add(QStringLiteral("Capacity Now:"), QStringLiteral("lblCapacity"));
    lblTotalResToday =
        add(QStringLiteral("Total reservations today:"), QStringLiteral("lblTotalResToday"));
    lblMostResDate = add(QStringLiteral("Most reservations on:"), QStringLiteral("lblMostResDate"));
    lblLeastResDate =
        add(QStringLiteral("Least reservations on:"), QStringLiteral("lblLeastResDate"));
    lblMostPopMonth = add(QStringLiteral("Most popular month:"), QStringLiteral("lblMostPopMonth"));
    lblLeastPopMonth =
        add(QStringLiteral("Least popular month:"), QStringLiteral("lblLeastPopMonth"));
    lblMostCustsDate =
        add(QStringLiteral("Most customers on:"), QStringLiteral("lblMostCustsDate"));
    lblLeastCustsDate =
        add(QStringLiteral("Least customers on:"), QStringLiteral("lblLeastCustsDate"));
    lblRecCust = add(QStringLiteral("Most recurring customer:"), QStringLiteral("lblRecCust"));
    lblResThisMonth =
        add(QStringLiteral("Reservations this month:"), QStringLiteral("lblResThisMonth"));
    lblResThisMonthYTD =
        add(QStringLiteral("Reservations this month YTD:"), QStringLiteral("lblResThisMonthYTD"));
    lblTotRes = add(QStringLiteral("Total reservations:"), QStringLiteral("lblTotRes"));

    auto* week = new QLabel(QStringLiteral("Guests this week"), fraStatistics);
    QFont bold = week->font();
    bold.setBold(true);
    week->setFont(bold);
    // The heading spans both columns.
    grid->addWidget(week, row++, 0, 1, 2);
    const QStringList days = {QStringLiteral("Monday:"),    QStringLiteral("Tuesday:"),
                              QStringLiteral("Wednesday:"), QStringLiteral("Thursday:"),
                              QStringLiteral("Friday:"),    QStringLiteral("Saturday:"),
                              QStringLiteral("Sunday:")};
    for (int i = 0; i < 7; ++i) {
        // All seven share one object name; the "index" property, 0 for Monday to 6 for Sunday,
        // tells them apart.
        lblGuestDOW[i] = add(days[i], QStringLiteral("lblGuestDOW"));
        lblGuestDOW[i]->setProperty("index", i);
    }
    // The row after the last day takes the spare height, keeping the figures together at the top;
    // column 1 takes the spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

void ReportsPanel::buildChartArea()
{
    cboGraphType = new QComboBox(frame());
    cboGraphType->setObjectName(QStringLiteral("cboGraphType"));
    cboGraphType->addItems(ReportCharts::chartNames());
    cboGraphStyle = new QComboBox(frame());
    cboGraphStyle->setObjectName(QStringLiteral("cboGraphStyle"));
    cboGraphStyle->addItems(ReportCharts::styleNames());
    // Both lists start at entry 0 ("Reservations this month" as "3D Bar"); the chart is read
    // when the screen is first shown, not while the main window loads.
    cboGraphType->setCurrentIndex(0);
    // The lists are not connected yet, so setting them here reads nothing.
    cboGraphStyle->setCurrentIndex(0);
    cmdExpand = new QPushButton(ExpandCaption, frame());
    cmdExpand->setObjectName(QStringLiteral("cmdExpand"));
    c = new ReportChart(frame());
}

void ReportsPanel::connectControls()
{
    // A new chart entry reads that chart from the book.
    connect(cboGraphType, &QComboBox::currentIndexChanged, this, &ReportsPanel::RefreshGraph);
    // A new style redraws the values the chart holds; the book is not read again.
    connect(cboGraphStyle, &QComboBox::currentIndexChanged, c, &ReportChart::setChartStyle);
    connect(cmdExpand, &QPushButton::clicked, this, &ReportsPanel::ToggleExpand);
    // Reads the chart selected now, then recomputes the figures.
    connect(cmdRefreshReports, &QPushButton::clicked, this, [this] {
        RefreshGraph(cboGraphType->currentIndex());
        RefreshReportScreen();
    });
}

void ReportsPanel::RefreshReportScreen()
{
    runReported(m_session, QStringLiteral("RefreshReportScreen"), [this] {
        // Every figure is computed before any is shown: a failure leaves all as they were.
        const ReportStatistics::Figures f =
            ReportStatistics::compute(m_session.db(), m_session.clock().now());
        lblCapacity->setText(f.capacity);
        lblTotalResToday->setText(f.totalToday);
        lblMostResDate->setText(f.mostReservationsOn);
        lblLeastResDate->setText(f.leastReservationsOn);
        lblMostPopMonth->setText(f.mostPopularMonth);
        lblLeastPopMonth->setText(f.leastPopularMonth);
        lblMostCustsDate->setText(f.mostGuestsOn);
        lblLeastCustsDate->setText(f.leastGuestsOn);
        lblRecCust->setText(f.mostRecurringCustomer);
        lblResThisMonth->setText(f.reservationsThisMonth);
        lblResThisMonthYTD->setText(f.reservationsThisMonthLastYear);
        lblTotRes->setText(f.totalReservations);
        // guestsThisWeek starts at Monday, as lblGuestDOW does.
        for (int i = 0; i < 7; ++i)
            lblGuestDOW[i]->setText(f.guestsThisWeek[i]);
    });
}

void ReportsPanel::RefreshGraph(int chart)
{
    runReported(m_session, QStringLiteral("RefreshGraph"), [this, chart] {
        // An empty result leaves the chart showing what it had; the style is kept by the chart, so
        // only the values change.
        const auto data = ReportCharts::load(m_session.db(), chart, m_session.clock().today());
        if (data)
            c->setData(*data);
    });
}

void ReportsPanel::ViewReports()
{
    // The figures first, then the chart the list currently selects.
    RefreshReportScreen();
    RefreshGraph(cboGraphType->currentIndex());
}

void ReportsPanel::ShowChart(int chart)
{
    RefreshReportScreen();
    {
        // Selecting the entry would read the chart a second time.
        const QSignalBlocker block(cboGraphType);
        // With signals blocked, currentIndexChanged never reaches RefreshGraph, so the chart is
        // read only once, just below.
        cboGraphType->setCurrentIndex(chart);
    }
    RefreshGraph(chart);
}

void ReportsPanel::ToggleExpand()
{
    // The state comes from the caption alone: "<< Expand" hides the statistics and turns the
    // caption to "Shrink >>", and the next click reverses both.
    const bool expand = cmdExpand->text() == ExpandCaption;
    fraStatistics->setVisible(!expand);
    cmdExpand->setText(expand ? ShrinkCaption : ExpandCaption);
}
