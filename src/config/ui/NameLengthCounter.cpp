/*
 * Shows a name box's length against its limit, and turns red with a tooltip only when the length
 * crosses the limit.
 */
#include "config/ui/NameLengthCounter.h"

#include <QHBoxLayout>
#include <QLineEdit>

NameLengthCounter::NameLengthCounter(QLineEdit* box, int limit)
    : QLabel(box->parentWidget()), m_limit(limit), m_normal(palette())
{
    setObjectName(box->objectName() + QStringLiteral("Length"));
    box->setToolTip(QStringLiteral("At most %1 characters.").arg(limit));
    connect(box, &QLineEdit::textChanged, this, &NameLengthCounter::count);
    // Counts text already in the box; later changes, including setText, arrive through
    // textChanged.
    count(box->text());
}

void NameLengthCounter::count(const QString& text)
{
    const qsizetype length = text.size();
    setText(QStringLiteral("%1/%2").arg(length).arg(m_limit));
    // Colour and tooltip change only when the length crosses the limit. With a limit of 30, the
    // 31st character turns the count red, and the 32nd only updates the number.
    if (m_over == (length > m_limit))
        return;
    m_over = length > m_limit;
    setToolTip(m_over ? QStringLiteral("Longer than the %1 characters allowed.").arg(m_limit)
                      : QString());
    QPalette colours = m_normal;
    if (m_over)
        colours.setColor(QPalette::WindowText, Qt::red);
    setPalette(colours);
}

QHBoxLayout* withLengthCounter(QLineEdit* box, int limit)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    row->addWidget(new NameLengthCounter(box, limit));
    return row;
}
