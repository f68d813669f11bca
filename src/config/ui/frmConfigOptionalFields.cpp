/*
 * Shows a dialog of seven check boxes, each seeded from one Settings flag, and writes all seven
 * flags back only when OK is clicked. The constructor builds each box through tick, stacks them
 * under an instruction label, and wires OK to save and Cancel to reject, so cancelling leaves the
 * Settings untouched. The Settings is held by reference from construction, so it must outlive the
 * dialog.
 */
#include "config/ui/frmConfigOptionalFields.h"

#include "base/core/Settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Creates a check box owned by parent, so Qt deletes it with the dialog, and gives it an object
// name that findChild can look up; the name goes through Latin-1, so it should be plain ASCII.
QCheckBox* tick(QWidget* parent, const char* name, const QString& caption, bool on)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    return box;
}

} // namespace

// Each box's state is read from settings once, here, so a change to Settings made while the dialog
// is open is not shown.
frmConfigOptionalFields::frmConfigOptionalFields(Settings& settings, QWidget* parent)
    : QDialog(parent),
      chkSpecOcc(tick(this, "chkSpecOcc", QStringLiteral("Show Special Occassions"),
                      settings.showSpecialOccassions())),
      chkMealPlan(
          tick(this, "chkMealPlan", QStringLiteral("Show Meal Plan"), settings.showMealPlan())),
      chkTakenBy(tick(this, "chkTakenBy", QStringLiteral("Show Taken By"), settings.showTakenBy())),
      chkPrice(tick(this, "chkPrice", QStringLiteral("Show Price"), settings.showPrice())),
      chkRoomNo(tick(this, "chkRoomNo", QStringLiteral("Show Customer Room Number"),
                     settings.showRoomNo())),
      chkAccountNo(tick(this, "chkAccountNo", QStringLiteral("Show Customer Account Number"),
                        settings.showAccountNo())),
      chkCustomerType(tick(this, "chkCustomerType", QStringLiteral("Show Customer Type"),
                           settings.showCustomerType())),
      cdmOk(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_settings(settings)
{
    setObjectName(QStringLiteral("frmConfigOptionalFields"));
    setWindowTitle(QStringLiteral("Configure Optional Fields"));
    cdmOk->setObjectName(QStringLiteral("cdmOk"));
    // Enter anywhere in the dialog presses OK, which saves.
    cdmOk->setDefault(true);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* instructions = new QLabel(
        QStringLiteral("Instructions - when an optional field is selected below it will be shown "
                       "when making reservations. Press OK to finish."),
        this);
    instructions->setObjectName(QStringLiteral("lblInstructions"));
    instructions->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    // The order of this list fixes the boxes' order from top to bottom.
    for (QCheckBox* box :
         {chkSpecOcc, chkMealPlan, chkTakenBy, chkPrice, chkRoomNo, chkAccountNo, chkCustomerType})
        layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cdmOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    // OK goes through save rather than straight to accept, so the flags are written before the
    // dialog closes.
    connect(cdmOk, &QPushButton::clicked, this, &frmConfigOptionalFields::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Writes every flag, changed or not, then closes with accept; nothing needs checking because each
// box is a plain on/off value.
void frmConfigOptionalFields::save()
{
    m_settings.setShowSpecialOccassions(chkSpecOcc->isChecked());
    m_settings.setShowMealPlan(chkMealPlan->isChecked());
    m_settings.setShowTakenBy(chkTakenBy->isChecked());
    m_settings.setShowPrice(chkPrice->isChecked());
    m_settings.setShowRoomNo(chkRoomNo->isChecked());
    m_settings.setShowAccountNo(chkAccountNo->isChecked());
    m_settings.setShowCustomerType(chkCustomerType->isChecked());
    accept();
}
