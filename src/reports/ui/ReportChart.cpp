/*
 * Draws a report's categories and series as bars, lines, steps or areas, and for depth styles
 * paints a slanted third dimension over the finished chart. setData and setChartStyle both store
 * their input and call redraw, which rebuilds the axes and series from m_data and records each
 * series' colour in m_colours in series order. drawForeground later reads m_data, m_colours and
 * the style to paint depth faces in scene coordinates through scenePoint, which maps through the
 * chart's first series, so depth is painted only while the chart holds a series. Hovering any
 * series goes through showValue, which keeps the text for hoverText and shows it as a tooltip.
 */
#include "reports/ui/ReportChart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <array>

using ReportCharts::Kind;

namespace
{

// Share of one category's width taken by all its bars together; drawDepthBars uses the same figure
// so its faces line up with the bars the chart draws.
constexpr qreal BarWidth = 0.6;

// An integer scale of about five steps of 1, 2 or 5 times a power of ten.
struct Scale {
    qint64 top;
    int ticks;
};

// Tries steps of 1, 2, 5, 10, 20, 50 and so on until five steps reach the largest value. For 37
// the step ends at 10; for 0 or less the value is taken as 1, which gives a top of 1 and 2 ticks.
Scale scaleFor(qint64 largest)
{
    largest = std::max<qint64>(largest, 1);
    qint64 step = 1;
    for (qint64 power = 1; step * 5 < largest; power *= 10) {
        for (const qint64 m : {1, 2, 5}) {
            step = m * power;
            if (step * 5 >= largest)
                break;
        }
    }
    // Rounds the top up to a whole step, (37 + 9) / 10 * 10 = 40, and counts the ticks including
    // 0: 0, 10, 20, 30, 40 make 5.
    const qint64 top = (largest + step - 1) / step * step;
    return {top, static_cast<int>(top / step) + 1};
}

qint64 largestValue(const ReportCharts::ChartData& data)
{
    // Starting at zero means negative values never pull the axis below 0.
    qint64 largest = 0;
    for (const ReportCharts::Series& s : data.series) {
        for (const qint64 v : s.values)
            largest = std::max(largest, v);
    }
    return largest;
}

// Ten distinct colours, so that the referrals of a month keep apart in the legend.
QColor seriesColour(int series)
{
    static const std::array<QColor, 10> colours = {
        QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
        QColor(188, 189, 34),  QColor(23, 190, 207)};
    // Series past the tenth reuse the colours from the start, so the eleventh matches the first.
    return colours[static_cast<std::size_t>(series) % colours.size()];
}

} // namespace

ReportChart::ReportChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("c"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->legend()->setAlignment(Qt::AlignRight);
    setMinimumSize(240, 200);
    // Re-fitting on each plot-area change lets the labels turn upright or level again when the
    // view is resized.
    connect(chart(), &QChart::plotAreaChanged, this, &ReportChart::fitCategoryLabels);
}

void ReportChart::setData(const ReportCharts::ChartData& data)
{
    // The data is kept so that a later style change can redraw from it.
    m_data = data;
    redraw();
}

void ReportChart::setChartStyle(int style)
{
    if (style < 0 || style >= ReportCharts::styleNames().size())
        return;
    m_style = style;
    redraw();
}

QString ReportChart::valueText(int series, int category) const
{
    if (series < 0 || series >= m_data.series.size() || category < 0 ||
        category >= m_data.categories.size())
        return {};
    // With category "Mar" and value 12 this gives "Mar: 12", and with a legend the series label
    // leads, as in "Walk-in, Mar: 12"; a category past the end of the series' values shows 0.
    QString text = m_data.categories[category] + QStringLiteral(": ") +
                   QString::number(m_data.series[series].values.value(category));
    if (m_data.legend)
        text = m_data.series[series].label + QStringLiteral(", ") + text;
    return text;
}

void ReportChart::redraw()
{
    QChart* ch = chart();
    m_hoverText.clear();
    // Every series and axis is removed, and each axis deleted, before new ones are made, so a
    // redraw never stacks axes from earlier data.
    ch->removeAllSeries();
    for (QAbstractAxis* axis : ch->axes()) {
        ch->removeAxis(axis);
        delete axis;
    }
    ch->legend()->setVisible(m_data.legend);

    auto* categories = new QBarCategoryAxis(ch);
    categories->append(m_data.categories);
    categories->setTruncateLabels(false);
    auto* values = new QValueAxis(ch);
    // The value axis always starts at 0 and uses the integer scale with "%d" labels, so counts
    // never show decimals.
    const Scale scale = scaleFor(largestValue(m_data));
    values->setRange(0, static_cast<qreal>(scale.top));
    values->setTickCount(scale.ticks);
    values->setLabelFormat(QStringLiteral("%d"));
    ch->addAxis(categories, Qt::AlignBottom);
    ch->addAxis(values, Qt::AlignLeft);

    const Kind kind = ReportCharts::kindOf(m_style);
    // Rebuilt in the same order as the series, which the depth drawing relies on to colour each
    // series' faces.
    m_colours.clear();
    // With no series only the empty axes are shown.
    if (!m_data.series.isEmpty()) {
        if (kind == Kind::Bar)
            addBars();
        else
            addLines(kind);
    }
    // Fitted here as well, since plotAreaChanged fires only when the plot area itself changes; the
    // viewport update repaints the depth faces.
    fitCategoryLabels();
    viewport()->update();
}

void ReportChart::fitCategoryLabels()
{
    const QList<QAbstractAxis*> axes = chart()->axes(Qt::Horizontal);
    // Only the first horizontal axis is considered, and only when it is a category axis.
    auto* axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.first());
    if (!axis || m_data.categories.isEmpty())
        return;
    const QFontMetrics metrics(axis->labelsFont());
    int widest = 0;
    for (const QString& label : m_data.categories)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const QRectF plot = chart()->plotArea();
    // Before the first layout the plot area can still be empty, so 80% of the view's width is used
    // instead.
    const qreal width = plot.width() > 0 ? plot.width() : viewport()->width() * 0.8;
    // Labels too wide for their category stand on end rather than being cut short.
    const bool level = widest + metrics.averageCharWidth() <= width / m_data.categories.size();
    // With 12 categories across 600 pixels each has 50; a widest label of 30 plus an average
    // character of 7 needs 37, so the labels stay level, while at 300 pixels (25 each) they turn
    // to -90 degrees.
    axis->setLabelsAngle(level ? 0 : -90);
}

void ReportChart::addSeries(QAbstractSeries* series)
{
    // The series joins the chart before it is attached to every axis, the category axis below and
    // the value axis at the left.
    chart()->addSeries(series);
    for (QAbstractAxis* axis : chart()->axes())
        series->attachAxis(axis);
}

void ReportChart::addBars()
{
    // All series go into one bar series, so each category shows one bar per series side by side,
    // in series order.
    auto* bars = new QBarSeries;
    bars->setBarWidth(BarWidth);
    for (int s = 0; s < m_data.series.size(); ++s) {
        auto* set = new QBarSet(m_data.series[s].label);
        set->setColor(seriesColour(s));
        set->setBorderColor(seriesColour(s).darker(130));
        m_colours << seriesColour(s);
        for (const qint64 v : m_data.series[s].values)
            set->append(static_cast<qreal>(v));
        // The set's hover index is the category, and s is captured so the tooltip names the right
        // series.
        connect(set, &QBarSet::hovered, this,
                [this, s](bool shown, int index) { showValue(shown, s, index); });
        bars->append(set);
    }
    addSeries(bars);
}

namespace
{

// The series' points in chart values: one per category, or for a step the level of each
// category across its whole width.
QVector<QPointF> valuePoints(const ReportCharts::Series& series, Kind kind)
{
    QVector<QPointF> points;
    for (int i = 0; i < series.values.size(); ++i) {
        const auto v = static_cast<qreal>(series.values[i]);
        if (kind == Kind::Step)
            points << QPointF(i - 0.5, v) << QPointF(i + 0.5, v);
        else
            points << QPointF(i, v);
    }
    return points;
}

} // namespace

void ReportChart::addLines(Kind kind)
{
    // Hover positions are rounded to the nearest category and clamped to 0..last, since step
    // points reach half a category past both ends.
    const int last = static_cast<int>(m_data.categories.size()) - 1;
    for (int s = 0; s < m_data.series.size(); ++s) {
        auto* line = new QLineSeries;
        line->setName(m_data.series[s].label);
        line->append(valuePoints(m_data.series[s], kind));
        if (kind == Kind::Area) {
            auto* area = new QAreaSeries(line);
            // The line becomes the area's upper edge and is re-parented so it is deleted together
            // with the area.
            line->setParent(area);
            area->setName(m_data.series[s].label);
            // With more than one series the areas are partly see-through so those behind stay
            // visible.
            if (m_data.series.size() > 1)
                area->setOpacity(0.75);
            connect(area, &QAreaSeries::hovered, this, [this, s, last](const QPointF& p, bool on) {
                showValue(on, s, std::clamp(qRound(p.x()), 0, last));
            });
            addSeries(area);
            area->setColor(seriesColour(s));
            area->setBorderColor(seriesColour(s).darker(130));
            m_colours << seriesColour(s);
            // For depth styles the area stays in the chart only to carry hovering and its legend
            // entry; drawDepthLines paints what is seen.
            if (ReportCharts::hasDepth(m_style))
                hideUnderDepth(area);
            continue;
        }
        // Points are marked only in the plain line style; steps and smooth kinds draw none.
        line->setPointsVisible(kind == Kind::Line);
        connect(line, &QXYSeries::hovered, this, [this, s, last](const QPointF& p, bool on) {
            showValue(on, s, std::clamp(qRound(p.x()), 0, last));
        });
        addSeries(line);
        line->setPen(QPen(seriesColour(s), 2));
        m_colours << seriesColour(s);
    }
}

// With depth the area is painted over the chart; the series stays, unseen, for hovering and
// keeps its colour in the legend.
void ReportChart::hideUnderDepth(QAreaSeries* area)
{
    // Read before the area turns transparent, as afterwards the area itself no longer reports its
    // colour.
    const QColor colour = area->color();
    area->setColor(Qt::transparent);
    area->setBorderColor(Qt::transparent);
    for (QLegendMarker* marker : chart()->legend()->markers(area))
        marker->setBrush(colour);
}

void ReportChart::showValue(bool shown, int series, int category)
{
    if (!shown) {
        // Leaving clears the kept text, so hoverText is empty once the pointer has gone.
        m_hoverText.clear();
        QToolTip::hideText();
        return;
    }
    m_hoverText = valueText(series, category);
    QToolTip::showText(QCursor::pos(), m_hoverText, this);
}

QPointF ReportChart::scenePoint(qreal x, qreal value) const
{
    QChart* ch = chart();
    // Maps through the first series, so at least one series must be in the chart; drawForeground
    // returns early when there is none.
    return ch->mapToScene(ch->mapToPosition(QPointF(x, value), ch->series().first()));
}

QPolygonF ReportChart::outline(int series) const
{
    QPolygonF polygon;
    // The same points the series was built from, so the painted outline lies exactly on the hidden
    // series; a step gives two points per category.
    for (const QPointF& p : valuePoints(m_data.series[series], ReportCharts::kindOf(m_style)))
        polygon << scenePoint(p.x(), p.y());
    return polygon;
}

// The depth is drawn over the chart: the receding faces first, then the front faces over
// them, so that each shape hides what stands behind it.
void ReportChart::drawForeground(QPainter* painter, const QRectF& rect)
{
    // The chart is painted first so the depth faces lie over it.
    QChartView::drawForeground(painter, rect);
    if (!ReportCharts::hasDepth(m_style) || chart()->series().isEmpty() ||
        m_data.categories.isEmpty())
        return;
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    const qreal perCategory = plot.width() / m_data.categories.size();
    // The depth is 30% of a category's width, kept between 2 and 14 pixels: 600 pixels over 12
    // categories gives 50 per category and 15, clamped to 14. The offset leans right and up.
    const qreal d = std::clamp(perCategory * 0.3, 2.0, 14.0);
    const QPointF depth(d, -d);
    painter->save();
    // The clip reaches d above and to the right of the plot so faces leaning out of it stay
    // visible; save and restore keep it from reaching later painting.
    painter->setClipRect(plot.adjusted(0, -d, d, 0));
    painter->setRenderHint(QPainter::Antialiasing);
    if (ReportCharts::kindOf(m_style) == Kind::Bar)
        drawDepthBars(painter, depth);
    else
        drawDepthLines(painter, depth);
    painter->restore();
}

void ReportChart::drawDepthBars(QPainter* painter, const QPointF& depth) const
{
    const auto sets = static_cast<qreal>(m_data.series.size());
    for (int i = 0; i < m_data.categories.size(); ++i) {
        for (int s = 0; s < m_data.series.size(); ++s) {
            // With two series the bars at category 3 start at 3 - 0.3 = 2.7 and at 3.0, each 0.3
            // wide, where the chart placed them.
            const qreal left = i - BarWidth / 2 + s * BarWidth / sets;
            const auto value = static_cast<qreal>(m_data.series[s].values.value(i));
            // Bars of zero or less get no depth.
            if (value <= 0)
                continue;
            const QRectF front =
                QRectF(scenePoint(left, value), scenePoint(left + BarWidth / sets, 0)).normalized();
            const QColor colour = m_colours.value(s);
            painter->setPen(QPen(colour.darker(160), 0));
            // The darker right face comes first, then the lighter top, then the front over both;
            // going left to right, each bar's front also covers the side face of the bar to its
            // left.
            painter->setBrush(colour.darker(135));
            painter->drawPolygon(QPolygonF{front.topRight(), front.bottomRight(),
                                           front.bottomRight() + depth, front.topRight() + depth});
            painter->setBrush(colour.lighter(125));
            painter->drawPolygon(QPolygonF{front.topLeft(), front.topRight(),
                                           front.topRight() + depth, front.topLeft() + depth});
            painter->setBrush(colour);
            painter->drawRect(front);
        }
    }
}

void ReportChart::drawDepthLines(QPainter* painter, const QPointF& depth) const
{
    const Kind kind = ReportCharts::kindOf(m_style);
    // The first series in front, as the legend reads.
    for (int s = static_cast<int>(m_data.series.size()) - 1; s >= 0; --s) {
        // Each series is drawn whole, ribbon, end face, front and edge, before the next nearer one
        // covers it.
        const QPolygonF line = outline(s);
        if (line.isEmpty())
            continue;
        const QColor colour = m_colours.value(s);
        painter->setPen(QPen(colour.darker(160), 0));
        painter->setBrush(colour.lighter(130));
        // Each segment becomes a face leaning back by the depth, together forming the top ribbon.
        for (int k = 0; k + 1 < line.size(); ++k)
            painter->drawPolygon(
                QPolygonF{line[k], line[k + 1], line[k + 1] + depth, line[k] + depth});
        if (kind == Kind::Area) {
            // The base is the scene height of value 0, where the front face closes.
            const qreal base = scenePoint(0, 0).y();
            const QPointF end(line.last().x(), base);
            const QPointF start(line.first().x(), base);
            painter->setBrush(colour.darker(135));
            painter->drawPolygon(QPolygonF{line.last(), end, end + depth, line.last() + depth});
            QPolygonF front = line;
            front << end << start;
            QColor fill = colour;
            // Matches the 0.75 opacity the hidden area has when there are several series.
            if (m_data.series.size() > 1)
                fill.setAlphaF(0.75);
            painter->setBrush(fill);
            painter->drawPolygon(front);
        }
        // The edge goes last so it stays visible over the faces.
        painter->setPen(QPen(colour.darker(120), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(line);
    }
}
