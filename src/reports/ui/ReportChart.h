#pragma once

#include "reports/core/ReportCharts.h"

#include <QChartView>

class QAbstractSeries;
class QAreaSeries;

// The chart control "c" of the reports screen: one of the four charts in one of the eight
// styles. It keeps the values it was given, so a change of style redraws without reading the
// book again.
class ReportChart : public QChartView
{
    Q_OBJECT
public:
    explicit ReportChart(QWidget* parent = nullptr);

    void setData(const ReportCharts::ChartData& data);
    const ReportCharts::ChartData& data() const { return m_data; }
    // A "Graph Style:" index, 0 "3D Bar" to 7 "2D Step"; any other index is ignored.
    void setChartStyle(int style);
    int chartStyle() const { return m_style; }

    // What hovering over a bar or point of the series at the category shows.
    QString valueText(int series, int category) const;
    // The text of the last hover, empty once the pointer has left.
    QString hoverText() const { return m_hoverText; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    void redraw();
    void addSeries(QAbstractSeries* series);
    void addBars();
    void addLines(ReportCharts::Kind kind);
    void hideUnderDepth(QAreaSeries* area);
    void fitCategoryLabels();
    void showValue(bool shown, int series, int category);
    QPointF scenePoint(qreal x, qreal value) const;
    void drawDepthBars(QPainter* painter, const QPointF& depth) const;
    void drawDepthLines(QPainter* painter, const QPointF& depth) const;
    QPolygonF outline(int series) const;

    ReportCharts::ChartData m_data;
    int m_style = 0;
    // The colour of each series, also once the series itself is drawn unseen.
    QVector<QColor> m_colours;
    QString m_hoverText;
};
