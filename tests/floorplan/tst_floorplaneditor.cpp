/*
 * Drives the floor-plan editor dialog against a fresh database for each test, with T1 to T3 in the
 * restaurant. Pointer input goes through drag, which turns picture pixels into twips at 15 per
 * pixel and then into the canvas's own screen pixels, so a drag lands on the same spot of the
 * picture at any scale. Results are read back with FloorPlan::readOutlines and compared as "table:
 * top left bottom right" text, which outlineText builds from pixel rectangles in the same form.
 * One test reaches the editor through the main window's menu, behind the admin password prompt,
 * with a DialogScript that handles each modal window in the order it opens.
 */
#include "support/TestSupport.h"

#include "PlanFixture.h"
#include "app/ui/frmMain.h"
#include "config/core/AdminPassword.h"
#include "config/ui/frmAdminPromptPassword.h"
#include "floorplan/ui/PlanCanvas.h"
#include "floorplan/ui/frmFloorPlanEditor.h"
#include "floorplan/ui/frmVisualLayout.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The floor-plan editor: a picture chosen, rectangles drawn, moved, resized, rebound and
// deleted, and the plan stored all at once.
class TestFloorPlanEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTripThroughTheGuardedMenu();
    void rectanglesAreMovedResizedReboundAndDeleted();
    void unreadablePictureIsRefused();
    void cancelStoresNothing();

private:
    // Returns the path even when the file could not be opened, so a failed write shows up later as
    // a picture that cannot be read rather than here.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    // The stored rectangles as "table: top left bottom right".
    QStringList storedOutlines() const;
    // Builds the expected row from a picture rectangle at 15 twips per pixel. QRect's bottom and
    // right are inclusive, so T2Pixels (270, 60, 61 x 51) gives top 900, left 4050, bottom 110 *
    // 15 = 1650 and right 330 * 15 = 4950.
    QString outlineText(qint64 tableId, const QRect& pixels) const;

    // Reset in cleanup, so every test starts from a newly opened database.
    std::unique_ptr<TestSession> ts;
    // T1 to T3 in the restaurant.
    QVector<qint64> t;
};

namespace
{

QPoint twipsOf(const QPoint& pixels)
{
    // The picture's natural size is fixed at 15 twips per pixel, so (10, 20) becomes (150, 300).
    return pixels * 15;
}

void chooseTable(QListWidget* list, const QString& entry)
{
    // If this QVERIFY fails, it returns only from this helper. The test is marked failed, but the
    // caller goes on.
    const auto found = list->findItems(entry, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    list->setCurrentItem(found.first());
}

// A drag on the canvas between two points of the picture, in its pixels at natural size.
void drag(PlanCanvas* canvas, const QPoint& from, const QPoint& to)
{
    // Both ends pass through twips and then the canvas's toPixels, so the drag follows the
    // canvas's scale instead of assuming one screen pixel per picture pixel.
    const QPoint a = canvas->toPixels(twipsOf(from));
    const QPoint b = canvas->toPixels(twipsOf(to));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, a);
    // A move halfway along while the button is down, so the canvas sees movement between the press
    // and the release.
    QTest::mouseMove(canvas, (a + b) / 2);
    QTest::mouseMove(canvas, b);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, b);
}

} // namespace

void TestFloorPlanEditor::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    t.clear();
    // T1, T2 and T3 go into venue 1, so their list entries read "T1 (Restaurant)" and so on. t[0]
    // is T1.
    for (int i = 1; i <= 3; ++i)
        t << Fixture::addTable(ts->db(), QStringLiteral("T%1").arg(i), 4, 1);
}

void TestFloorPlanEditor::cleanup()
{
    ts.reset();
}

QString TestFloorPlanEditor::writeFile(const QString& name, const QByteArray& bytes) const
{
    QString path = ts->dir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QStringList TestFloorPlanEditor::storedOutlines() const
{
    QStringList rows;
    // Rows keep the order readOutlines gives them; the comparisons of whole lists below depend on
    // that order.
    for (const FloorPlan::Outline& o : FloorPlan::readOutlines(ts->db()))
        rows << QStringLiteral("%1: %2 %3 %4 %5")
                    .arg(o.tableId)
                    .arg(o.rect.top)
                    .arg(o.rect.left)
                    .arg(o.rect.bottom)
                    .arg(o.rect.right);
    return rows;
}

QString TestFloorPlanEditor::outlineText(qint64 tableId, const QRect& pixels) const
{
    return QStringLiteral("%1: %2 %3 %4 %5")
        .arg(tableId)
        .arg(pixels.top() * 15)
        .arg(pixels.left() * 15)
        .arg(pixels.bottom() * 15)
        .arg(pixels.right() * 15);
}

void TestFloorPlanEditor::roundTripThroughTheGuardedMenu()
{
    // With a password stored, the menu command first shows the admin prompt, which the first
    // script step answers.
    ts->session().settings().setAdminPassword(AdminPassword::storedFormOf(QStringLiteral("Pw1")));
    const QByteArray bytes = PlanFixture::sampleBytes();
    // The file service hands this path to the next file dialog, so cmdChoosePicture picks
    // floor.png without a real dialog.
    ts->files->setNextFileName(writeFile(QStringLiteral("floor.png"), bytes));
    frmMain w(ts->session());
    QCOMPARE(w.Load(), frmMain::LoadResult::Loaded);
    QAction* command = w.action(QStringLiteral("mnuToolsConfigFloorPlan"));
    QVERIFY(command);
    QCOMPARE(command->text(), QStringLiteral("Configure Floor &Plan..."));

    // Each then() step runs against the next modal window, in order: first the password prompt,
    // then the editor.
    DialogScript script;
    script.then([](QWidget* modal) {
        auto* prompt = qobject_cast<frmAdminPromptPassword*>(modal);
        QVERIFY(prompt);
        prompt->txtPWD->setText(QStringLiteral("Pw1"));
        prompt->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // Captured inside the modal step, because the editor no longer exists once trigger() returns.
    QString advancedTo;
    script.then([&](QWidget* modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("frmFloorPlanEditor"));
        auto* canvas = modal->findChild<PlanCanvas*>(QStringLiteral("picPlan"));
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("lstTables"));
        QVERIFY(canvas && list);
        modal->findChild<QPushButton*>(QStringLiteral("cmdChoosePicture"))->click();
        QCOMPARE(canvas->picture().size(), QSize(720, 480));
        chooseTable(list, QStringLiteral("T2 (Restaurant)"));
        const QRect t2 = PlanFixture::T2Pixels;
        drag(canvas, t2.topLeft(), t2.bottomRight());
        advancedTo = list->currentItem()->text();
        modal->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // Returns after the whole chain of modal windows has closed. script.done() confirms that both
    // steps ran.
    command->trigger();
    QVERIFY(script.done());
    // The next table still without a rectangle is offered for the next one.
    QCOMPARE(advancedTo, QStringLiteral("T3 (Restaurant)"));

    const auto plan = FloorPlan::readStoredPlan(ts->db());
    QCOMPARE(plan->fileName, QStringLiteral("floor.png"));
    QCOMPARE(plan->picture, bytes);
    // Only T2's rectangle is stored, under t[1], at the exact twips of the pixels that were
    // dragged.
    QCOMPARE(storedOutlines(), QStringList{outlineText(t[1], PlanFixture::T2Pixels)});

    // Reopened, the rectangle is where it was drawn, in the editor and on the visual layout.
    frmFloorPlanEditor again(ts->session());
    QCOMPARE(again.picPlan->outlines().size(), 1);
    // Compared in the reopened canvas's screen pixels, so the check holds whatever the display
    // scale.
    QCOMPARE(again.picPlan->pixelRect(again.picPlan->outlines().first().rect),
             QRect(again.picPlan->toPixels(twipsOf(PlanFixture::T2Pixels.topLeft())),
                   again.picPlan->toPixels(twipsOf(PlanFixture::T2Pixels.bottomRight()))));
    // No reservation is given, so the layout opens for venue 1 at 7 PM alone.
    frmVisualLayout::Input input;
    input.venueId = 1;
    input.date = QDate(2026, 6, 15);
    input.slot = QTime(19, 0);
    frmVisualLayout layout(ts->session(), input);
    QVERIFY(layout.hasFloorPlan());
    QTest::mouseClick(layout.picFore, Qt::LeftButton, Qt::NoModifier,
                      layout.picFore->toPixels(twipsOf(PlanFixture::T2Pixels.center())));
    // Entry 1 is T2, the second table in creation order.
    QCOMPARE(layout.hoverEntry(), 1);
    QVERIFY(layout.entries()[1].selected);
}

void TestFloorPlanEditor::rectanglesAreMovedResizedReboundAndDeleted()
{
    Database& db = ts->db();
    // The picture and two rectangles are written as rows before the editor opens, so it loads them
    // as a stored plan.
    PlanFixture::storePicture(db, QStringLiteral("plan.png"), PlanFixture::sampleBytes());
    PlanFixture::addOutline(db, t[0], PlanFixture::T1Pixels);
    PlanFixture::addOutline(db, t[1], PlanFixture::T2Pixels);
    frmFloorPlanEditor editor(ts->session());
    PlanCanvas* canvas = editor.picPlan;

    // Drawn before a table is chosen: asked for one, nothing kept.
    drag(canvas, {500, 300}, {560, 340});
    // The prompter records messages instead of showing them, so the text can be compared exactly.
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral(
                 "Please choose the table in the list first, then draw its rectangle.")});
    QCOMPARE(canvas->outlines().size(), 2);

    // Moved by 20 and 10 pixels, then its bottom-right corner dragged out.
    const QRect t1 = PlanFixture::T1Pixels;
    // A drag that starts inside T1's rectangle moves it, and it also selects T1 in the list and
    // enables deleting.
    drag(canvas, t1.center(), t1.center() + QPoint(20, 10));
    QCOMPARE(editor.lstTables->currentItem()->text(), QStringLiteral("T1 (Restaurant)"));
    QVERIFY(editor.cmdDeleteRect->isEnabled());
    const QRect moved = t1.translated(20, 10);
    // Dragging from the corner resizes the rectangle. T1's right and bottom, 220 and 110, became
    // 240 and 120 after the move, and now become 255 and 145, which is 3825 and 2175 twips.
    drag(canvas, moved.bottomRight(), moved.bottomRight() + QPoint(15, 25));
    QCOMPARE(canvas->outlines()[0].rect.bottom, (moved.bottom() + 25) * 15);
    QCOMPARE(canvas->outlines()[0].rect.right, (moved.right() + 15) * 15);

    // T2's rectangle given to T3, then T1's deleted.
    drag(canvas, PlanFixture::T2Pixels.center(), PlanFixture::T2Pixels.center());
    chooseTable(editor.lstTables, QStringLiteral("T3 (Restaurant)"));
    drag(canvas, moved.center(), moved.center());
    editor.cmdDeleteRect->click();
    QVERIFY(!editor.cmdDeleteRect->isEnabled());
    // Still two rows: nothing reaches the database until OK.
    QCOMPARE(storedOutlines().size(), 2);

    editor.cmdOK->click();
    // After OK, only T3 remains, with T2's coordinates. T1's rectangle is gone, and the picture is
    // unchanged.
    QCOMPARE(storedOutlines(), QStringList{outlineText(t[2], PlanFixture::T2Pixels)});
    QCOMPARE(FloorPlan::readStoredPlan(db)->picture, PlanFixture::sampleBytes());
}

void TestFloorPlanEditor::unreadablePictureIsRefused()
{
    Database& db = ts->db();
    const QByteArray bytes = PlanFixture::sampleBytes();
    PlanFixture::storePicture(db, QStringLiteral("old.png"), bytes);
    PlanFixture::addOutline(db, t[0], PlanFixture::T1Pixels);
    frmFloorPlanEditor editor(ts->session());
    // The file is named .png but holds text, so the picture is refused on content, not on its
    // name.
    ts->files->setNextFileName(writeFile(QStringLiteral("notes.png"), "just some words"));
    editor.cmdChoosePicture->click();
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("The file notes.png is not a picture that can be read. "
                                        "Please choose a PNG, JPEG, BMP or GIF picture.")});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    // The refused file replaces neither the file name nor the picture shown.
    QCOMPARE(editor.pictureFileName(), QStringLiteral("old.png"));
    QCOMPARE(editor.picPlan->picture().size(), QSize(720, 480));

    // Saving what else was drawn keeps the picture that was there.
    chooseTable(editor.lstTables, QStringLiteral("T2 (Restaurant)"));
    drag(editor.picPlan, PlanFixture::T2Pixels.topLeft(), PlanFixture::T2Pixels.bottomRight());
    editor.cmdOK->click();
    const auto plan = FloorPlan::readStoredPlan(db);
    QCOMPARE(plan->fileName, QStringLiteral("old.png"));
    QCOMPARE(plan->picture, bytes);
    // T1's rectangle is kept untouched and T2's is added, under the old picture.
    QCOMPARE(storedOutlines(), (QStringList{outlineText(t[0], PlanFixture::T1Pixels),
                                            outlineText(t[1], PlanFixture::T2Pixels)}));
}

void TestFloorPlanEditor::cancelStoresNothing()
{
    frmFloorPlanEditor editor(ts->session());
    // With no plan stored, the editor opens with a null picture.
    QVERIFY(editor.picPlan->picture().isNull());
    editor.cmdSamplePicture->click();
    QCOMPARE(editor.pictureFileName(), frmFloorPlanEditor::sampleFileName());
    QCOMPARE(editor.picPlan->picture().size(), QSize(720, 480));
    chooseTable(editor.lstTables, QStringLiteral("T1 (Restaurant)"));
    drag(editor.picPlan, PlanFixture::T1Pixels.topLeft(), PlanFixture::T1Pixels.bottomRight());
    QCOMPARE(editor.picPlan->outlines().size(), 1);
    editor.cmdCancel->click();
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    const auto plan = FloorPlan::readStoredPlan(ts->db());
    // Cancel leaves both the settings row and the rectangle table empty, although a sample picture
    // and a rectangle were in the dialog.
    QVERIFY(!plan->isInstalled());
    QVERIFY(storedOutlines().isEmpty());
}

QTEST_MAIN(TestFloorPlanEditor)
#include "tst_floorplaneditor.moc"
