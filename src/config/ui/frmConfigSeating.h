#pragma once

#include "availability/core/SeatingRules.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Session;

// How long a party stays by its size, and how many covers may start in one quarter hour of
// each meal period. Nothing is written until OK.
class frmConfigSeating : public QDialog
{
    Q_OBJECT
public:
    explicit frmConfigSeating(Session& session, QWidget* parent = nullptr);

    QCheckBox* chkDineLengthByCovers;
    QTableWidget* gBands;
    QPushButton* cmdAddBand;
    QPushButton* cmdRemoveBand;
    QLineEdit* txtSlotCoversBreakfast;
    QLineEdit* txtSlotCoversLunch;
    QLineEdit* txtSlotCoversDinner;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    enum Column { FromColumn, MinutesColumn, SizesColumn };

    void load();
    void appendBand(int fromCovers, int minutes);
    void addBand();
    void removeBand();
    // The party sizes each band holds, from the numbers as typed.
    void showPartySizes();
    // The rules as typed, or nothing after telling which field is not a number.
    std::optional<SeatingRules::Rules> typed();
    void save();

    Session& m_session;
    SeatingRules::Rules m_read;
    bool m_loading = false;
};
