/*
 * Edits the restaurant's settings row together with preferences the user keeps in the session's
 * Settings store. The constructor gets its widgets through named, builds the form, wires the
 * signals and then runs load inside runReported; m_loaded is set only from load's return value.
 * load reads the row, fills each list from RestaurantSettings and selects the stored values, and
 * copies the row's dine length and meal boundaries into the session's working fields. The two
 * boundary lists are filled and read through BoundaryLists. save writes the row, mirrors it into
 * the session and the Settings store, and then closes with accept.
 */
#include "config/ui/frmSettings.h"

#include "base/core/MealPeriods.h"
#include "base/core/Session.h"
#include "base/ui/ListHelpers.h"
#include "base/ui/NamedWidgets.h"
#include "base/ui/UnexpectedError.h"
#include "config/core/RestaurantSettings.h"
#include "config/ui/BoundaryLists.h"
#include "data/core/SettingsRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Selects the entry with this data; a stored value that no entry offers is added, so that OK
// without a change keeps it.
void selectOrAdd(QComboBox* list, const QVariant& value, const QString& text)
{
    // findData compares the item data, not the text. For example, a stored dine length of 75 that
    // dineLengths() does not offer is appended with its own text and selected.
    int at = list->findData(value);
    if (at < 0) {
        list->addItem(text, value);
        at = list->count() - 1;
    }
    list->setCurrentIndex(at);
}

} // namespace

frmSettings::frmSettings(Session& session, QWidget* parent)
    : QDialog(parent), cboCoverName(named<QComboBox>(this, "cboCoverName")),
      cboEndBreakfast(named<QComboBox>(this, "cboEndBreakfast")),
      cboEndLunch(named<QComboBox>(this, "cboEndLunch")),
      cboDineLength(named<QComboBox>(this, "cboDineLength")),
      chkPhoneMandatory(named<QCheckBox>(this, "chkPhoneMandatory")),
      chkHideBreakfastOnNew(named<QCheckBox>(this, "chkHideBreakfastOnNew")),
      cboPercentage(named<QComboBox>(this, "cboPercentage")),
      chkUseVisualLayout(named<QCheckBox>(this, "chkUseVisualLayout")),
      lblMoreInfo(named<QLabel>(this, "lblMoreInfo")),
      chkShowSpecialOccassion(named<QCheckBox>(this, "chkShowSpecialOccassion")),
      cdmOk(new QPushButton(QStringLiteral("OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)), m_session(session)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    cdmOk->setObjectName(QStringLiteral("cdmOk"));
    cdmOk->setDefault(true);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    lblMoreInfo->setText(QStringLiteral("<a href=\"help:13\">More info...</a>"));
    lblMoreInfo->setCursor(Qt::PointingHandCursor);
    buildLayout();
    // This must exist before load runs at the end of the constructor, because load fills both
    // boundary lists through it.
    m_boundaries = new BoundaryLists(cboEndBreakfast, cboEndLunch, this);

    // Only ticks made by the user reach checkFloorPlan, because load sets the stored state with
    // this signal blocked.
    connect(chkUseVisualLayout, &QCheckBox::toggled, this, [this](bool ticked) {
        runReported(m_session, QStringLiteral("chkUseVisualLayout_Click"),
                    [&] { checkFloorPlan(ticked); });
    });
    // The link's href is not read; any activation opens help topic 13.
    connect(lblMoreInfo, &QLabel::linkActivated, this, [this] { m_session.help().showTopic(13); });
    connect(cdmOk, &QPushButton::clicked, this,
            [this] { runReported(m_session, QStringLiteral("cdmOk_Click"), [this] { save(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // load returns false when there is no settings row, and m_loaded then stays false.
    runReported(m_session, QStringLiteral("frmSettings.Form_Load"), [this] { m_loaded = load(); });
}

void frmSettings::buildLayout()
{
    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Guest 'unit', that is the name you would like to use "
                                             "to identify a single customer:"),
                              this));
    fields->addRow(cboCoverName);
    fields->addRow(QStringLiteral("End breakfast at:"), cboEndBreakfast);
    fields->addRow(QStringLiteral("End lunch at:"), cboEndLunch);
    fields->addRow(QStringLiteral("Average dining length:"), cboDineLength);
    fields->addRow(QStringLiteral("Make phone number mandatory on new reservations:"),
                   chkPhoneMandatory);
    fields->addRow(QStringLiteral("Hide Breakfast/Brunch on new reservations:"),
                   chkHideBreakfastOnNew);
    fields->addRow(QStringLiteral("Percentage of tables to show on new reservations."),
                   cboPercentage);
    fields->addRow(new QLabel(
        QStringLiteral("Warning - changing this value from 100% will hide some tables."), this));
    chkUseVisualLayout->setText(QStringLiteral("Use Visual Layout when selecting tables."));
    auto* visual = new QHBoxLayout;
    visual->addWidget(chkUseVisualLayout);
    visual->addWidget(lblMoreInfo);
    visual->addStretch();
    fields->addRow(visual);
    chkShowSpecialOccassion->setText(QStringLiteral("Show Special Occassion on Reservation List."));
    fields->addRow(chkShowSpecialOccassion);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cdmOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

bool frmSettings::load()
{
    // With no row, load returns before any list is filled, so the dialog has nothing to show.
    const auto row = readSettingsRow(m_session.db());
    if (!row)
        return false;
    const Settings& settings = m_session.settings();
    cboCoverName->addItems(RestaurantSettings::coverNames());
    // A stored cover name that is not among the stock names is appended, so SelectListItemByText
    // finds it and OK keeps it.
    if (cboCoverName->findText(row->coverName) < 0)
        cboCoverName->addItem(row->coverName);
    SelectListItemByText(cboCoverName, row->coverName);

    chkHideBreakfastOnNew->setChecked(m_session.HideBreakfastOnNew);
    chkPhoneMandatory->setChecked(m_session.MandatoryPhone);

    // The session's working values are replaced by the stored row here, whether the dialog ends
    // with OK or Cancel.
    m_session.WorkDineLength = row->dineLength;
    m_session.WorkEndBreakfastAt = row->endBreakfastAt;
    m_session.WorkEndLunchAt = row->endLunchAt;
    for (const int minutes : RestaurantSettings::dineLengths())
        cboDineLength->addItem(MealPeriods::dineLengthText(minutes), minutes);
    selectOrAdd(cboDineLength, m_session.WorkDineLength,
                MealPeriods::dineLengthText(m_session.WorkDineLength));

    // The lists are filled from the working values that were just copied from the row.
    m_boundaries->fill(m_session.WorkEndBreakfastAt, m_session.WorkEndLunchAt);

    for (const int p : RestaurantSettings::percentages())
        cboPercentage->addItem(QStringLiteral("%1%").arg(p), p);
    // The percentage comes from the user's Settings, not from the settings row.
    const int percentage = settings.percentageTablesToShow();
    selectOrAdd(cboPercentage, percentage, QStringLiteral("%1%").arg(percentage));

    {
        // Blocking the signal keeps a stored tick from triggering the floor-plan check and its
        // error while the dialog loads. The blocker ends at the closing brace, so later ticks are
        // seen.
        const QSignalBlocker block(chkUseVisualLayout);
        chkUseVisualLayout->setChecked(settings.useVisualLayout());
    }
    chkShowSpecialOccassion->setChecked(settings.showSpecialOccassionOnResList());
    return true;
}

void frmSettings::checkFloorPlan(bool ticked)
{
    // Unticking needs nothing, and neither does ticking when a floor plan exists.
    if (!ticked || RestaurantSettings::hasFloorPlan(m_session.db()))
        return;
    m_session.prompter().error(
        QStringLiteral("The Visual Layout component has not been installed. Please contact ") +
        Support::Email + QStringLiteral(" for more information."));
    // The tick is undone with signals blocked, so this change does not come back through toggled.
    const QSignalBlocker block(chkUseVisualLayout);
    chkUseVisualLayout->setChecked(false);
}

void frmSettings::save()
{
    RestaurantSettings::Values values;
    values.coverName = cboCoverName->currentText();
    // The minutes are read from the item data, which also covers an entry that selectOrAdd
    // appended.
    values.dineLength = cboDineLength->currentData().toInt();
    // The boundaries are read through BoundaryLists, which owns both lists.
    values.endBreakfastAt = m_boundaries->endBreakfast();
    values.endLunchAt = m_boundaries->endLunch();
    // The session copies change only after this write returns. A write that throws skips them and
    // accept, and the dialog stays open.
    RestaurantSettings::write(m_session.db(), values);
    m_session.CoverName = values.coverName;
    m_session.WorkDineLength = values.dineLength;
    m_session.WorkEndBreakfastAt = values.endBreakfastAt;
    m_session.WorkEndLunchAt = values.endLunchAt;

    Settings& settings = m_session.settings();
    settings.setMandatoryPhone(chkPhoneMandatory->isChecked());
    m_session.MandatoryPhone = chkPhoneMandatory->isChecked();
    settings.setHideBreakfastOnNew(chkHideBreakfastOnNew->isChecked());
    m_session.HideBreakfastOnNew = chkHideBreakfastOnNew->isChecked();
    // The value is taken from the item data, so the "%" text is never parsed.
    settings.setPercentageTablesToShow(cboPercentage->currentData().toInt());
    settings.setUseVisualLayout(chkUseVisualLayout->isChecked());
    settings.setShowSpecialOccassionOnResList(chkShowSpecialOccassion->isChecked());
    // The dialog closes only after every write has gone through.
    accept();
}
