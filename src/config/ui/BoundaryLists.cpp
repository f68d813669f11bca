/*
 * Keeps two combo boxes listing the same times at the same positions, so an index taken from one
 * box selects the same time in the other; keepInOrder relies on this when it copies an index
 * across. m_ordering stops keepInOrder from acting while fill or keepInOrder itself is changing
 * the selections.
 */
#include "config/ui/BoundaryLists.h"

#include "base/core/MealPeriods.h"
#include "config/core/RestaurantSettings.h"

#include <QComboBox>
#include <algorithm>

BoundaryLists::BoundaryLists(QComboBox* endBreakfast, QComboBox* endLunch, QObject* parent)
    : QObject(parent), m_breakfast(endBreakfast), m_lunch(endLunch)
{
    connect(m_breakfast, &QComboBox::currentIndexChanged, this,
            [this] { keepInOrder(m_breakfast); });
    connect(m_lunch, &QComboBox::currentIndexChanged, this, [this] { keepInOrder(m_lunch); });
}

void BoundaryLists::fill(const QTime& endBreakfast, const QTime& endLunch)
{
    // Seconds are dropped, so a stored 07:30:15 matches the 07:30 entry.
    const auto toMinute = [](const QTime& t) { return QTime(t.hour(), t.minute()); };
    QVector<QTime> times = RestaurantSettings::boundaryTimes();
    for (const QTime& stored : {endBreakfast, endLunch}) {
        if (stored.isValid() && !times.contains(toMinute(stored)))
            times.insert(std::upper_bound(times.begin(), times.end(), toMinute(stored)),
                         toMinute(stored));
    }
    m_ordering = true;
    for (QComboBox* list : {m_breakfast, m_lunch}) {
        list->clear();
        for (const QTime& t : times)
            list->addItem(MealPeriods::slotText(t), t);
    }
    // An invalid stored time gives index -1 and leaves the box with no selection; keepInOrder then
    // does nothing until both boxes have one.
    m_breakfast->setCurrentIndex(int(times.indexOf(toMinute(endBreakfast))));
    m_lunch->setCurrentIndex(int(times.indexOf(toMinute(endLunch))));
    m_ordering = false;
}

QTime BoundaryLists::endBreakfast() const
{
    return m_breakfast->currentData().toTime();
}

QTime BoundaryLists::endLunch() const
{
    return m_lunch->currentData().toTime();
}

void BoundaryLists::keepInOrder(QComboBox* changed)
{
    if (m_ordering || m_breakfast->currentIndex() < 0 || m_lunch->currentIndex() < 0)
        return;
    m_ordering = true;
    // For example, if breakfast moves to 15:00 while lunch is at 14:00, lunch is moved to the same
    // index, which is 15:00.
    if (changed == m_breakfast && endBreakfast() > endLunch())
        m_lunch->setCurrentIndex(m_breakfast->currentIndex());
    else if (changed == m_lunch && endLunch() < endBreakfast())
        m_breakfast->setCurrentIndex(m_lunch->currentIndex());
    m_ordering = false;
}
