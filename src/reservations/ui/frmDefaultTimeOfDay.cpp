/*
 * Shows the stored time-of-day setting in a combo box and writes the chosen entry back to Settings
 * only when OK is pressed; Cancel leaves the setting untouched. The list holds the system-clock
 * choice followed by the three meal periods.
 */
#include "reservations/ui/frmDefaultTimeOfDay.h"

#include "base/core/MealPeriods.h"
#include "base/core/Settings.h"
#include "base/ui/ListHelpers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmDefaultTimeOfDay::frmDefaultTimeOfDay(Settings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_list(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmDefaultTimeOfDay"));
    setWindowTitle(QStringLiteral("Set Default Time Of Day"));
    auto* instructions = new QLabel(
        QStringLiteral(
            "Instructions - choose the Time Of Day to use when creating a new reservation."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("cboResTimeOfDay"));
    m_list->addItems({MealPeriods::UseSystemClock, MealPeriods::Breakfast, MealPeriods::Lunch,
                      MealPeriods::Dinner});
    // The stored setting is the entry's own text, since save writes currentText back, so only a
    // value equal to one of the four entries can show as selected.
    SelectListItemByText(m_list, m_settings.timeOfDay());

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // save runs before accept, so the setting is already written when the caller sees the accepted
    // result.
    connect(ok, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addWidget(new QLabel(QStringLiteral("Time Of Day:"), this));
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    // Fixes the dialog at the size its layout asks for, so it cannot be resized.
    setFixedSize(sizeHint());
}

void frmDefaultTimeOfDay::save()
{
    m_settings.setTimeOfDay(m_list->currentText());
}
