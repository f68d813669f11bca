#pragma once

#include "availability/core/TableCombinations.h"
#include "config/core/TableCombinationConfig.h"

#include <QDialog>
#include <QVector>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

// Adds, changes and removes the table combinations of each venue: tables that are joined for
// a larger party.
class frmConfigTableCombinations : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigTableCombinations(Session& session, QWidget* parent = nullptr);

    QComboBox* cboVenue;
    QListWidget* lstCombinations;
    QLineEdit* txtName;
    QListWidget* lstTables;
    QLineEdit* txtMinCovers;
    QLineEdit* txtMaxCovers;
    QPushButton* cmdAdd;
    QPushButton* cmdSave;
    QPushButton* cmdRemove;
    QPushButton* cmdClose;

private:
    void Setup();
    // The venue's combinations and tables; the combination with this id stays selected.
    void loadVenue(qint64 selectId);
    void showCombination();
    void resetFields();
    // The fields as a draft for the row, or nothing after telling what is wrong.
    std::optional<TableCombinationConfig::Draft> draft(qint64 id);
    void store(qint64 id);
    void remove();
    qint64 selectedId() const;

    Session& m_session;
    // What the list shows, as read.
    QVector<TableCombinations::Combination> m_combinations;
    // Set while the lists are filled, so that their selection handlers wait.
    bool m_loading = false;
};
