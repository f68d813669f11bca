#pragma once

#include "base/ui/Panel.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class ReportChart;
class Session;

// "View Reports": the statistics of the book on the left, one of four charts on the right.
class ReportsPanel : public Panel
{
    Q_OBJECT
public:
    explicit ReportsPanel(Session& session, QWidget* parent = nullptr);

    // Recomputes the thirteen figures.
    void RefreshReportScreen();
    // Reads and draws chart 0 to 3 in the selected style; any other number does nothing.
    void RefreshGraph(int chart);
    // The toolbar's "View Reports": the figures and the selected chart.
    void ViewReports();
    // A Reports menu item: the figures, then the chart selected in "View Graph:" and drawn.
    void ShowChart(int chart);
    // "<< Expand" widens the chart over the statistics, "Shrink >>" brings them back.
    void ToggleExpand();

    QGroupBox* fraStatistics;
    QLabel* lblCapacity;
    QLabel* lblTotalResToday;
    QLabel* lblMostResDate;
    QLabel* lblLeastResDate;
    QLabel* lblMostPopMonth;
    QLabel* lblLeastPopMonth;
    QLabel* lblMostCustsDate;
    QLabel* lblLeastCustsDate;
    QLabel* lblRecCust;
    QLabel* lblResThisMonth;
    QLabel* lblResThisMonthYTD;
    QLabel* lblTotRes;
    // Monday to Sunday; all seven carry the name "lblGuestDOW" and their index in "index".
    std::array<QLabel*, 7> lblGuestDOW;
    QLabel* lblReportsInstructions;

    QComboBox* cboGraphType;
    QComboBox* cboGraphStyle;
    QPushButton* cmdExpand;
    QPushButton* cmdRefreshReports;
    ReportChart* c;

private:
    void buildStatistics();
    void buildChartArea();
    void connectControls();
    void refreshAll();

    Session& m_session;
};
