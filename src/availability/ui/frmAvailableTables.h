#pragma once

#include "availability/core/AvailableTables.h"

#include <QDialog>
#include <QVector>

class Grid;
class QComboBox;
class QLabel;
class QPushButton;
class Session;

// "Available Tables": the free tables for the reservation open on the form, of which the
// user marks the ones to reserve. OK replaces the reservation's tables with the marked ones.
class frmAvailableTables : public QDialog
{
    Q_OBJECT
public:
    // What the reservation form holds when the dialog opens. No dine length (0) means the
    // settings' default.
    struct Input {
        qint64 reservationId = -1;
        qint64 venueId = -1;
        QDate date;
        QTime slot;
        QString period;
        int dineMinutes = 0;
        QString coversRequired;
        QString coverName;
    };

    frmAvailableTables(Session& session, Input input, QWidget* parent = nullptr);

    // Refills the list from the book; marks only the tables the reservation holds.
    void DoSetup();
    // A click on a data row (1-based): marks or unmarks it.
    void clickRow(int gridRow);
    void clickHeader(int column);
    bool isChosen(int gridRow) const;
    // Tables stored by OK.
    int tablesAdded() const { return m_added; }

    // Column the list is ordered by; empty for the list's own order.
    QString SortKey;

    Grid* g;
    QComboBox* cboPercentage;
    QLabel* lblInstructions;
    QLabel* lblCoversRequiredCaption;
    QLabel* lblCoversRequired;
    QLabel* lblCoversSelectedCaption;
    QLabel* lblCoversSelected;
    // Why the ticked tables were suggested.
    QLabel* lblSuggestion;
    QPushButton* cdmOk;
    QPushButton* cmdCancel;

public slots:
    void accept() override;

private:
    void fillPercentages();
    void paintRow(int gridRow);
    void addCovers(int covers);
    void suggest(const AvailableTables::Request& request, const QVector<AvailableTables::Row>& rows,
                 std::optional<int> percentage);

    Session& m_session;
    Input m_input;
    QVector<bool> m_chosen;
    QVector<int> m_covers;
    int m_selectedCovers = 0;
    int m_added = 0;
};
