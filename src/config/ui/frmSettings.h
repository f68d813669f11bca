#pragma once

#include <QDialog>

class BoundaryLists;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class Session;

// The restaurant's settings row and five preferences of this user.
class frmSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmSettings(Session& session, QWidget* parent = nullptr);

    // False when the book has no settings row: the dialog then has nothing to show.
    bool isLoaded() const { return m_loaded; }

    QComboBox* cboCoverName;
    QComboBox* cboEndBreakfast;
    QComboBox* cboEndLunch;
    QComboBox* cboDineLength;
    QCheckBox* chkPhoneMandatory;
    QCheckBox* chkHideBreakfastOnNew;
    QComboBox* cboPercentage;
    QCheckBox* chkUseVisualLayout;
    QLabel* lblMoreInfo;
    QCheckBox* chkShowSpecialOccassion;
    QPushButton* cdmOk;
    QPushButton* cmdCancel;

private:
    void buildLayout();
    bool load();
    void checkFloorPlan(bool ticked);
    void save();

    Session& m_session;
    bool m_loaded = false;
    BoundaryLists* m_boundaries = nullptr;
};
