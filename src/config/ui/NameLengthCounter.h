#pragma once

#include <QLabel>

class QHBoxLayout;
class QLineEdit;

// The live count of a name box, "12/30", shown beside it and named after it ("txtNameLength").
// The box itself cuts nothing: a longer name, pasted or stored, stays whole, the count turns red
// and saving it is refused with the limit named.
class NameLengthCounter : public QLabel
{
    Q_OBJECT
public:
    NameLengthCounter(QLineEdit* box, int limit);
    bool isOver() const { return m_over; }

private:
    void count(const QString& text);

    int m_limit;
    QPalette m_normal;
    bool m_over = false;
};

// The box with its counter after it, for a form row or a line of a layout.
QHBoxLayout* withLengthCounter(QLineEdit* box, int limit);
