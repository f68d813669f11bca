#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class Session;

// Lists the table blocks (all but the default one), switches them on and off, and adds, edits
// and removes them.
class frmTableBlock : public QDialog
{
    Q_OBJECT
public:
    explicit frmTableBlock(Session& session, QWidget* parent = nullptr);

    void Setup();

    QListWidget* lstTables;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdRemove;
    QPushButton* cmdCancel;

private:
    void writeEnabled(QListWidgetItem* item);
    void add();
    void edit();
    void remove();
    void showDetails(qint64 blockId);

    Session& m_session;
    bool m_filling = false;
};
