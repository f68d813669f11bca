/*
 * Declares the optional-fields dialog: public check-box and button pointers, all parented to the
 * dialog, and a private reference to the Settings that save writes into.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class Settings;

// Which of the reservation form's optional fields are shown.
class frmConfigOptionalFields : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigOptionalFields(Settings& settings, QWidget* parent = nullptr);

    QCheckBox* chkSpecOcc;
    QCheckBox* chkMealPlan;
    QCheckBox* chkTakenBy;
    QCheckBox* chkPrice;
    QCheckBox* chkRoomNo;
    QCheckBox* chkAccountNo;
    QCheckBox* chkCustomerType;
    QPushButton* cdmOk;
    QPushButton* cmdCancel;

private:
    void save();

    Settings& m_settings;
};
