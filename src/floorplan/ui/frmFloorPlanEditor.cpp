/*
 * Runs the modal floor-plan editor. It loads the tables, rectangles and stored picture, lets the
 * user pick a picture file or the built-in sample, and on OK saves everything through `savePlan`,
 * but only if something was edited. The table list and the canvas stay in step through signals: a
 * row change sets the table for the next drawn rectangle and rebinds the selected one, pressing a
 * rectangle selects its table's row, and drawing a rectangle moves the list to the next table
 * without one. `m_edited` is set by any canvas edit or a new picture.
 */
#include "floorplan/ui/frmFloorPlanEditor.h"

#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "base/ui/UnexpectedError.h"
#include "floorplan/core/FloorPlan.h"
#include "floorplan/ui/PlanCanvas.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so pressing Enter triggers only OK, the dialog's default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

QString frmFloorPlanEditor::sampleFileName()
{
    return QStringLiteral("sample-floor-plan.png");
}

QString frmFloorPlanEditor::samplePath()
{
    // The sample lives in the Qt resource system. `QFile` reads it like a file, and its name is
    // what `usePicture` stores.
    return QStringLiteral(":/floorplan/") + sampleFileName();
}

frmFloorPlanEditor::frmFloorPlanEditor(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmFloorPlanEditor"));
    setWindowTitle(QStringLiteral("Floor Plan"));
    setModal(true);
    setSizeGripEnabled(true);

    lblInstructions = new QLabel(
        QStringLiteral("Instructions - choose a picture of your floor, then choose a table in "
                       "the list and drag on the picture to draw its rectangle. Click a "
                       "rectangle to select it: drag it to move it, drag a corner to resize it, "
                       "choose another table to give the rectangle to that table, or delete it. "
                       "Click OK to save the floor plan."),
        this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    picPlanView = new QScrollArea(this);
    picPlanView->setObjectName(QStringLiteral("picPlanView"));
    picPlanView->setBackgroundRole(QPalette::Dark);
    picPlan = new PlanCanvas(picPlanView);
    picPlan->setObjectName(QStringLiteral("picPlan"));
    picPlanView->setWidget(picPlan);

    lstTables = new QListWidget(this);
    lstTables->setObjectName(QStringLiteral("lstTables"));
    // The picture takes the width the list leaves.
    lstTables->setMaximumWidth(twipsToPixels(3000, this));
    auto* tablesCaption = new QLabel(QStringLiteral("&Tables:"), this);
    tablesCaption->setObjectName(QStringLiteral("lblTables"));
    tablesCaption->setBuddy(lstTables);
    cmdDeleteRect = namedButton(this, "cmdDeleteRect", QStringLiteral("&Delete Rectangle"));
    cmdDeleteRect->setEnabled(false);
    auto* side = new QVBoxLayout;
    side->addWidget(tablesCaption);
    side->addWidget(lstTables, 1);
    side->addWidget(cmdDeleteRect);

    auto* middle = new QHBoxLayout;
    middle->addWidget(picPlanView, 1);
    middle->addLayout(side);

    cmdChoosePicture = namedButton(this, "cmdChoosePicture", QStringLiteral("Choose &Picture..."));
    cmdSamplePicture = namedButton(this, "cmdSamplePicture", QStringLiteral("Use &Sample Plan"));
    cmdOK = namedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdChoosePicture);
    buttons->addWidget(cmdSamplePicture);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(cmdChoosePicture, &QPushButton::clicked, this, &frmFloorPlanEditor::choosePicture);
    // The sample goes through the same checks and storage as a chosen file.
    connect(cmdSamplePicture, &QPushButton::clicked, this, [this] { usePicture(samplePath()); });
    connect(cmdDeleteRect, &QPushButton::clicked, picPlan, &PlanCanvas::deleteSelected);
    connect(cmdOK, &QPushButton::clicked, this, &frmFloorPlanEditor::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // `chooseTable` reads the current item, not the row passed.
    connect(lstTables, &QListWidget::currentRowChanged, this, &frmFloorPlanEditor::chooseTable);
    // The row change this triggers calls `bindSelected` with the rectangle's own table, which it
    // ignores, so a click does not count as an edit.
    connect(picPlan, &PlanCanvas::rectangleSelected, this, &frmFloorPlanEditor::showTableOf);
    connect(picPlan, &PlanCanvas::rectangleDrawn, this,
            &frmFloorPlanEditor::selectNextUnplacedTable);
    connect(picPlan, &PlanCanvas::selectionChanged, this,
            [this](int index) { cmdDeleteRect->setEnabled(index >= 0); });
    connect(picPlan, &PlanCanvas::edited, this, [this] { m_edited = true; });
    connect(picPlan, &PlanCanvas::tableNeeded, this, [this] {
        m_session.prompter().error(
            QStringLiteral("Please choose the table in the list first, then draw its rectangle."));
    });

    // The canvas gets its size from the picture in `loadPlan`, so the dialog is sized only after
    // loading.
    runReported(m_session, QStringLiteral("frmFloorPlanEditor_Load"), [this] { loadPlan(); });
    sizeToScreen();
}

void frmFloorPlanEditor::loadPlan()
{
    QHash<qint64, QString> names;
    for (const FloorPlan::PlanTable& t : FloorPlan::listTables(m_session.db())) {
        auto* item = new QListWidgetItem(t.entry, lstTables);
        item->setData(Qt::UserRole, t.id);
        names.insert(t.id, t.name);
    }
    // Names are set before the outlines, so the first paint has labels. Each list row carries its
    // table id as user data.
    picPlan->setTableNames(names);
    // Rectangles load even when there is no settings row.
    picPlan->setOutlines(FloorPlan::readOutlines(m_session.db()));

    const auto plan = FloorPlan::readStoredPlan(m_session.db());
    // Without a settings row the picture stays null, and the canvas ignores presses.
    if (!plan)
        return;
    // A plan installed by hand names a file beside the program; saving takes it into the book.
    m_fileName = plan->fileName;
    // The bytes are kept as read, not re-encoded, so saving writes them unchanged. Loading does
    // not set `m_edited`.
    m_picture = FloorPlan::pictureBytes(*plan, QCoreApplication::applicationDirPath());
    // Unreadable bytes give a null picture and a 0 x 0 canvas.
    picPlan->setPicture(readPicture(m_picture));
}

void frmFloorPlanEditor::sizeToScreen()
{
    // Leaves room for the list and buttons around the canvas, capped at nine tenths of the
    // screen's available area.
    QSize want = sizeHint().expandedTo(picPlan->size() + QSize(300, 160));
    if (const QScreen* s = screen())
        want = want.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(want);
}

void frmFloorPlanEditor::choosePicture()
{
    const QString path = m_session.fileDialogs().openFileName(
        QStringLiteral("Choose Floor Plan Picture"), QString(),
        QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All files (*)"));
    // An empty path leaves the current picture as it is.
    if (!path.isEmpty())
        usePicture(path);
}

bool frmFloorPlanEditor::usePicture(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes and is reported like an unreadable picture.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QImage picture = readPicture(bytes);
    if (picture.isNull()) {
        m_session.prompter().error(QStringLiteral("The file ") + QFileInfo(path).fileName() +
                                   QStringLiteral(" is not a picture that can be read. Please "
                                                  "choose a PNG, JPEG, BMP or GIF picture."));
        return false;
    }
    // Only the file name is kept, not its folder. The bytes themselves are what get stored.
    m_fileName = QFileInfo(path).fileName();
    m_picture = bytes;
    // A new picture counts as an edit on its own. The rectangles stay in twips, so they keep their
    // place relative to the new picture's corner.
    m_edited = true;
    picPlan->setPicture(picture);
    return true;
}

void frmFloorPlanEditor::chooseTable()
{
    const QListWidgetItem* item = lstTables->currentItem();
    // With no current item, the id is 0, which `setCurrentTable` takes as none and `bindSelected`
    // ignores.
    const qint64 tableId = item ? item->data(Qt::UserRole).toLongLong() : 0;
    picPlan->setCurrentTable(tableId);
    picPlan->bindSelected(tableId);
}

void frmFloorPlanEditor::showTableOf(qint64 tableId)
{
    for (int row = 0; row < lstTables->count(); ++row) {
        // A table not in the list leaves the current row as it is.
        if (lstTables->item(row)->data(Qt::UserRole).toLongLong() == tableId) {
            lstTables->setCurrentRow(row);
            return;
        }
    }
}

// Tables are placed one after another: the list moves on to the next table still without a
// rectangle.
void frmFloorPlanEditor::selectNextUnplacedTable()
{
    // Tables already placed are those with a rectangle on the canvas now.
    QSet<qint64> placed;
    for (const FloorPlan::Outline& o : picPlan->outlines())
        placed.insert(o.tableId);
    const int count = lstTables->count();
    // With no current row the search starts at count - 1, so its first step lands on row 0.
    const int current = lstTables->currentRow() >= 0 ? lstTables->currentRow() : count - 1;
    for (int step = 1; step <= count; ++step) {
        // Wraps around and checks the current row last. With 5 rows and row 3 current, it tries
        // rows 4, 0, 1, 2, 3. If every table is placed, the row stays. An empty list skips the
        // loop, so there is no modulo by zero.
        const int row = (current + step) % count;
        if (!placed.contains(lstTables->item(row)->data(Qt::UserRole).toLongLong())) {
            lstTables->setCurrentRow(row);
            return;
        }
    }
}

void frmFloorPlanEditor::accept()
{
    // Left unedited, the stored plan stays exactly as it was.
    if (!m_edited)
        return QDialog::accept();
    // `stored` becomes true only after `savePlan` returns, so the dialog stays open if saving does
    // not complete.
    bool stored = false;
    runReported(m_session, QStringLiteral("cmdOK_Click"), [&] {
        FloorPlan::savePlan(m_session.db(), {m_fileName, m_picture}, picPlan->outlines());
        stored = true;
    });
    if (stored)
        QDialog::accept();
}
