#pragma once

#include "config/core/NameLists.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

// What tells the venue and referral dialogs apart.
struct NameListTexts {
    NameLists::List list;
    const char* editorName;
    QString caption;
    QString instructions;
    QString listLabel;
    const char* listName;
    QString nothingToEdit;
    QString nothingToRemove;
    QString cannotRemove;
    QString question;
    // Empty when rows in use are left to the book to refuse.
    QString inUse;
    QString refused;
    const char* detailsName;
    QString detailsCaption;
    QString detailsLabel;
    QString detailsInstructions;
    QString emptyName;
};

// The name of one row: a new one, or the one whose id the session names.
class NameDetails : public QDialog
{
    Q_OBJECT
public:
    NameDetails(Session& session, const NameListTexts& texts, qint64 editId, QWidget* parent);

    QLineEdit* txtName;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void save();

    Session& m_session;
    const NameListTexts& m_texts;
    qint64 m_editId;
};

// A list of names with Add, Edit and Remove; one row can never be removed.
class NameListEditor : public QDialog
{
    Q_OBJECT
public:
    void Setup();

    QListWidget* lst;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdRemove;
    QPushButton* cmdCancel;

protected:
    NameListEditor(Session& session, NameListTexts texts, qint64& editId, QWidget* parent);
    // Whether the row at this list position may never be removed.
    virtual bool isProtected(int row, qint64 id) const = 0;

private:
    void showDetails(qint64 id);
    void edit();
    void remove();

    Session& m_session;
    NameListTexts m_texts;
    qint64& m_editId;
};

class frmConfigVenues : public NameListEditor
{
    Q_OBJECT
public:
    explicit frmConfigVenues(Session& session, QWidget* parent = nullptr);

protected:
    // The first venue is the default one.
    bool isProtected(int row, qint64) const override { return row == 0; }
};

class frmConfigReferrals : public NameListEditor
{
    Q_OBJECT
public:
    explicit frmConfigReferrals(Session& session, QWidget* parent = nullptr);

protected:
    bool isProtected(int, qint64 id) const override { return id == NameLists::DefaultReferralId; }
};
