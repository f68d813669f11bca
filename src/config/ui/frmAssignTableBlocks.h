#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class Session;

// Puts tables into a table block and takes them out, one tick at a time.
class frmAssignTableBlocks : public QDialog
{
    Q_OBJECT
public:
    explicit frmAssignTableBlocks(Session& session, QWidget* parent = nullptr);

    QComboBox* cboTableBlock;
    QListWidget* lstTables;
    QPushButton* cmdCancel;

private:
    void load();
    void showMembers();
    void writeMember(QListWidgetItem* item);

    Session& m_session;
    // Set while the ticks are filled from the book: they write nothing then.
    bool SuppressItemCheck = false;
};
