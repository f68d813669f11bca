#pragma once

#include <QObject>
#include <QTime>

class QComboBox;

// The two meal-period boundary lists: the quarter hours of a day at the same positions in
// both, kept in order as either changes (the end of breakfast never after the end of lunch).
class BoundaryLists : public QObject
{
    Q_OBJECT
public:
    BoundaryLists(QComboBox* endBreakfast, QComboBox* endLunch, QObject* parent);

    // Fills both lists and selects the two times; a stored time off the quarter hours is added
    // at its place, so that leaving it unchanged keeps it.
    void fill(const QTime& endBreakfast, const QTime& endLunch);
    QTime endBreakfast() const;
    QTime endLunch() const;

private:
    void keepInOrder(QComboBox* changed);

    QComboBox* m_breakfast;
    QComboBox* m_lunch;
    bool m_ordering = false;
};
