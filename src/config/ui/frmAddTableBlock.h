#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

// The details of one table block: the new one, or the one whose id the session's
// EditTableBlockId names.
class frmAddTableBlock : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddTableBlock(Session& session, QWidget* parent = nullptr);

    QLineEdit* txtName;
    QCheckBox* chkAllDates;
    QDateEdit* dtFromDate;
    QDateEdit* dtToDate;
    QListWidget* lstTimeOfDay;
    QComboBox* cboDuration;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void load();
    void save();
    void enableDates();
    bool ticked(int row) const;

    Session& m_session;
};
