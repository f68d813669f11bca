/*
 * Exercises frmVisualLayout, which shows the stored floor plan and lets a reservation's tables be
 * clicked on and off. It also covers opening it from the main window's Check Availability. init
 * stores the sample picture with four rectangles and two reservations on Day. openDialog opens the
 * dialog for the open reservation at 7 PM for 120 minutes. Tests observe the dialog through
 * entries(), hoverEntry() and the painted colour of a table's top edge, and read stored
 * assignments with assigned. Clicks are given in twips and passed through the surface's toPixels,
 * so they land correctly at any resolution.
 */
#include "support/TestSupport.h"

#include "PlanFixture.h"
#include "app/ui/frmMain.h"
#include "base/ui/ListHelpers.h"
#include "floorplan/ui/frmVisualLayout.h"
#include "reservations/ui/DayViewPanel.h"
#include "reservations/ui/ReservationPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

// The floor plan on which a reservation's tables are picked.
class TestVisualLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithEveryTableInItsColour();
    void pointerAndClicks();
    void okStoresTheBlueTables_data();
    void okStoresTheBlueTables();
    void cancelStoresNothing();
    void pictureSources_data();
    void pictureSources();
    void scrollBarsFollowTheWindow();
    void checkAvailabilityOpensTheFloorPlan_data();
    void checkAvailabilityOpensTheFloorPlan();
    void suggestsTheBestDrawnTables_data();
    void suggestsTheBestDrawnTables();

private:
    // With covers, the dialog suggests tables for that party.
    std::unique_ptr<frmVisualLayout> openDialog(const QString& covers = {});
    // The ids come sorted by TableID, so the comparisons do not depend on insertion order.
    QVector<qint64> assigned(qint64 reservationId) const;

    std::unique_ptr<TestSession> ts;
    // T1 to T4 in the restaurant, T5 on the terrace.
    QVector<qint64> t;
    qint64 open = 0;
};

namespace
{

const QDate Day(2026, 6, 15);

QPoint centreOf(const QRect& pixels)
{
    // Picture pixels to twips. T2's centre (300, 85) becomes (4500, 1275).
    return pixels.center() * 15;
}

// The picture's pixel at the middle of a table's top edge, as the surface shows it.
QColor topEdgeColour(OutlineSurface* surface, const QRect& pixels)
{
    // The surface is rendered as the screen would show it, and the pixel read is on the outline's
    // top edge, where its colour is drawn.
    const QImage shown = surface->grab().toImage();
    return shown.pixelColor(surface->toPixels({pixels.center().x() * 15, pixels.top() * 15}));
}

// A pointer move without a button, as the window system sends it.
void hover(QWidget* widget, const QPoint& pixels)
{
    // Sent directly with no button held, unlike QTest's moves, so the surface sees a plain hover.
    QMouseEvent move(QEvent::MouseMove, pixels, widget->mapToGlobal(pixels), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void clickAtTwips(OutlineSurface* surface, const QPoint& twips)
{
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->toPixels(twips));
}

} // namespace

// The open reservation, stored at lunch, holds T1 and T4 (which has no rectangle); another one
// holds T3 at 7:30 PM; the terrace's T5 has a rectangle too.
void TestVisualLayout::init()
{
    ts = std::make_unique<TestSession>(QDateTime(Day, QTime(18, 40)));
    ts->openDatabase();
    Database& db = ts->db();
    const qint64 terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    t.clear();
    for (int i = 1; i <= 5; ++i)
        t << Fixture::addTable(db, QStringLiteral("T%1").arg(i), 4, i == 5 ? terrace : 1);
    PlanFixture::storePicture(db, QStringLiteral("sample-floor-plan.png"),
                              PlanFixture::sampleBytes());
    // T4 (t[3]) gets no rectangle, and the box named T4Pixels is drawn for the terrace's T5.
    PlanFixture::addOutline(db, t[0], PlanFixture::T1Pixels);
    PlanFixture::addOutline(db, t[1], PlanFixture::T2Pixels);
    PlanFixture::addOutline(db, t[2], PlanFixture::T3Pixels);
    PlanFixture::addOutline(db, t[4], PlanFixture::T4Pixels);
    open =
        Fixture::addReservation(db, QDateTime(Day, QTime(12, 0)), QDateTime(Day, QTime(13, 0)), 4);
    Fixture::assignTable(db, open, t[0]);
    Fixture::assignTable(db, open, t[3]);
    // Holds T3 from 7:30 PM, inside the dialog's 7:00 to 9:00 PM stay.
    const qint64 other = Fixture::addReservation(db, QDateTime(Day, QTime(19, 30)),
                                                 QDateTime(Day, QTime(20, 30)), 2);
    Fixture::assignTable(db, other, t[2]);
}

void TestVisualLayout::cleanup()
{
    ts.reset();
}

std::unique_ptr<frmVisualLayout> TestVisualLayout::openDialog(const QString& covers)
{
    frmVisualLayout::Input input;
    input.reservationId = open;
    input.venueId = 1;
    input.date = Day;
    input.slot = QTime(19, 0);
    input.dineMinutes = 120;
    input.programFolder = ts->dir();
    input.period = QStringLiteral("Dinner");
    input.coversRequired = covers;
    return std::make_unique<frmVisualLayout>(ts->session(), input);
}

QVector<qint64> TestVisualLayout::assigned(qint64 reservationId) const
{
    QVector<qint64> ids;
    QSqlQuery q = ts->db().query(
        QStringLiteral("SELECT TableID FROM ReservationTable WHERE ReservationID = ? ORDER BY "
                       "TableID"),
        {reservationId});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

void TestVisualLayout::opensWithEveryTableInItsColour()
{
    ts->db().resetStatementCount();
    auto dialog = openDialog();
    // The plan, the settings row, the tables with their states, the rectangles.
    QCOMPARE(ts->db().statementCount(), 4);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Visual Layout"));
    QVERIFY(dialog->hasFloorPlan());
    QVERIFY(ts->prompter->shown.isEmpty());
    OutlineSurface* surface = dialog->findChild<OutlineSurface*>(QStringLiteral("picFore"));
    QVERIFY(surface);
    QCOMPARE(surface->picture().size(), QSize(720, 480));
    // The surface is sized to the whole picture, 10800 x 7200 twips, at the screen's scale.
    const QPoint natural = surface->toPixels({10800, 7200});
    QCOMPARE(surface->size(), QSize(natural.x(), natural.y()));

    const auto& e = dialog->entries();
    QCOMPARE(e.size(), 5);
    QVERIFY(e[0].selected);
    QVERIFY(e[1].available && !e[1].selected);
    QVERIFY(!e[2].available);
    // Held and free but not on the plan: still chosen.
    QVERIFY(e[3].selected && e[3].rects.isEmpty());
    // T5 is on the terrace, so it is not available for venue 1.
    QVERIFY(!e[4].available);

    QCOMPARE(topEdgeColour(surface, PlanFixture::T1Pixels), QColor(0, 0, 255));
    QCOMPARE(topEdgeColour(surface, PlanFixture::T2Pixels), QColor(0, 255, 0));
    QCOMPARE(topEdgeColour(surface, PlanFixture::T3Pixels), QColor(255, 0, 0));
    // The T4Pixels box belongs to T5, which is red because it is off this venue.
    QCOMPARE(topEdgeColour(surface, PlanFixture::T4Pixels), QColor(255, 0, 0));
    // Painting reads nothing.
    QCOMPARE(ts->db().statementCount(), 4);
}

void TestVisualLayout::pointerAndClicks()
{
    auto dialog = openDialog();
    OutlineSurface* surface = dialog->picFore;
    const QRect t2 = PlanFixture::T2Pixels;
    ts->db().resetStatementCount();

    // Over T2, which is free, the hover entry is its index and the cursor becomes a pointing hand.
    hover(surface, surface->toPixels(centreOf(t2)));
    QCOMPARE(dialog->hoverEntry(), 1);
    QCOMPARE(surface->cursor().shape(), Qt::PointingHandCursor);
    // Booked and off-venue tables are never picked.
    hover(surface, surface->toPixels(centreOf(PlanFixture::T3Pixels)));
    QCOMPARE(dialog->hoverEntry(), -1);
    QCOMPARE(surface->cursor().shape(), Qt::ArrowCursor);
    clickAtTwips(surface, centreOf(PlanFixture::T3Pixels));
    clickAtTwips(surface, centreOf(PlanFixture::T4Pixels));
    // Clicking the booked T3 or the terrace's T5 changes nothing.
    QVERIFY(!dialog->entries()[2].selected && !dialog->entries()[4].selected);

    // A point on the bottom-right corner counts as inside.
    clickAtTwips(surface, {t2.right() * 15, t2.bottom() * 15});
    QVERIFY(dialog->entries()[1].selected);
    QCOMPARE(topEdgeColour(surface, t2), QColor(0, 0, 255));
    // A second click toggles T2 back to free and green.
    clickAtTwips(surface, centreOf(t2));
    QVERIFY(!dialog->entries()[1].selected);
    QCOMPARE(topEdgeColour(surface, t2), QColor(0, 255, 0));
    // Off the picture's tables nothing happens.
    clickAtTwips(surface, {15, 15});
    QCOMPARE(dialog->hoverEntry(), -1);
    // Hovering and clicking run no statements; only opening and OK touch the database.
    QCOMPARE(ts->db().statementCount(), 0);
}

void TestVisualLayout::okStoresTheBlueTables_data()
{
    QTest::addColumn<QVector<int>>("clicked");
    QTest::addColumn<QVector<int>>("stored");
    // Indexes pick from boxes for clicks and from t for the result. T4 (index 3) has no rectangle,
    // so it stays assigned in every row.
    QTest::newRow("as opened") << QVector<int>{} << QVector<int>{0, 3};
    QTest::newRow("held table dropped") << QVector<int>{0} << QVector<int>{3};
    QTest::newRow("free table added") << QVector<int>{1} << QVector<int>{0, 1, 3};
}

void TestVisualLayout::okStoresTheBlueTables()
{
    QFETCH(QVector<int>, clicked);
    QFETCH(QVector<int>, stored);
    auto dialog = openDialog();
    const QRect boxes[] = {PlanFixture::T1Pixels, PlanFixture::T2Pixels};
    for (const int i : clicked)
        clickAtTwips(dialog->picFore, centreOf(boxes[i]));
    dialog->cmdOK->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVector<qint64> expected;
    for (const int i : stored)
        expected << t[i];
    QCOMPARE(assigned(open), expected);
    // tablesAdded counts every blue table stored, including ones already held before.
    QCOMPARE(dialog->tablesAdded(), expected.size());
    QCOMPARE(Check::doubleBookings(ts->db()), 0);
}

void TestVisualLayout::cancelStoresNothing()
{
    auto dialog = openDialog();
    clickAtTwips(dialog->picFore, centreOf(PlanFixture::T1Pixels));
    clickAtTwips(dialog->picFore, centreOf(PlanFixture::T2Pixels));
    QCOMPARE(dialog->cmdCancel->text(), QStringLiteral("&Cancel"));
    dialog->cmdCancel->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Cancel leaves the assignments made in init as they were, despite two clicks.
    QCOMPARE(assigned(open), (QVector<qint64>{t[0], t[3]}));
}

void TestVisualLayout::pictureSources_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("besideProgram");
    QTest::addColumn<bool>("loads");
    const QByteArray sample = PlanFixture::sampleBytes();
    const QByteArray text("not a picture");
    // The stored bytes are used first. With none stored, a file with the stored name is read from
    // programFolder. An empty name means no plan even though plan.png exists. Stored bytes that
    // are not a picture fail even though a good file lies beside the program.
    QTest::newRow("stored in the book") << "plan.png" << sample << QByteArray() << true;
    QTest::newRow("installed by hand") << "plan.png" << QByteArray() << sample << true;
    QTest::newRow("nothing installed") << "" << QByteArray() << sample << false;
    QTest::newRow("file missing") << "gone.png" << QByteArray() << QByteArray() << false;
    QTest::newRow("file not a picture") << "plan.png" << QByteArray() << text << false;
    QTest::newRow("stored bytes not a picture") << "plan.png" << text << sample << false;
}

void TestVisualLayout::pictureSources()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, besideProgram);
    QFETCH(bool, loads);
    if (!besideProgram.isEmpty()) {
        // The session's directory is the programFolder that openDialog passes.
        QFile file(ts->dir() + QStringLiteral("/plan.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(besideProgram);
    }
    PlanFixture::storePicture(ts->db(), fileName,
                              stored.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                               : QVariant(stored));
    auto dialog = openDialog();
    // Shown first so that isVisible reflects what the dialog hid.
    dialog->show();
    QCOMPARE(dialog->hasFloorPlan(), loads);
    QCOMPARE(dialog->picBack->isVisible(), loads);
    QCOMPARE(dialog->cmdOK->isVisible(), loads);
    QCOMPARE(dialog->lblInstructions->isVisible(), loads);
    QVERIFY(dialog->cmdCancel->isVisible());
    if (loads) {
        QVERIFY(ts->prompter->shown.isEmpty());
        QCOMPARE(dialog->picFore->picture().size(), QSize(720, 480));
        return;
    }
    QCOMPARE(ts->prompter->texts(),
             QStringList{QStringLiteral("The Visual Layout component has not been installed. "
                                        "Please contact support@orlenza.example for more "
                                        "information.")});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    // Without a plan, accept() leaves the dialog open and stores nothing.
    dialog->accept();
    QVERIFY(dialog->isVisible());
    QCOMPARE(assigned(open), (QVector<qint64>{t[0], t[3]}));
}

void TestVisualLayout::scrollBarsFollowTheWindow()
{
    auto dialog = openDialog();
    // One scroll step is 100 twips in screen pixels.
    QCOMPARE(dialog->HScroll1->singleStep(), dialog->picFore->toPixels({100, 0}).x());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QSize picture = dialog->picFore->size();

    dialog->resize(picture + QSize(300, 300));
    // QTRY waits for the layout to settle after the resize.
    QTRY_VERIFY(!dialog->HScroll1->isVisible() && !dialog->VScroll1->isVisible());

    dialog->resize(picture.width() / 2, picture.height() / 2);
    QTRY_VERIFY(dialog->HScroll1->isVisible() && dialog->VScroll1->isVisible());
    // Scrolled to the far corner, the picture's bottom-right is in view.
    dialog->HScroll1->setValue(dialog->HScroll1->maximum());
    dialog->VScroll1->setValue(dialog->VScroll1->maximum());
    // At both maxima, the picture's far corner maps onto the viewport's far corner.
    const QPoint corner = dialog->picFore->mapTo(dialog->picBack->viewport(),
                                                 QPoint(picture.width(), picture.height()));
    QCOMPARE(corner,
             QPoint(dialog->picBack->viewport()->width(), dialog->picBack->viewport()->height()));
}

void TestVisualLayout::checkAvailabilityOpensTheFloorPlan_data()
{
    QTest::addColumn<bool>("pickT2");
    QTest::newRow("T2 added") << true;
    // OK with no blue table removes every assignment and opens no customer search.
    QTest::newRow("T1 dropped, nothing picked") << false;
}

void TestVisualLayout::checkAvailabilityOpensTheFloorPlan()
{
    QFETCH(bool, pickT2);
    // With this setting on, Check Availability opens the floor plan instead of the plain
    // availability check.
    ts->session().settings().setUseVisualLayout(true);
    frmMain w(ts->session());
    QCOMPARE(w.Load(), frmMain::LoadResult::Loaded);
    w.show();
    DayViewPanel* day = w.dayView();
    ReservationPanel* form = w.reservationForm();
    day->dtViewReseravtions->setDate(Day);
    day->cmdViewResMakeReservation->click();
    const qint64 id = ts->session().CurrentReservationId;
    SelectListItemByText(form->cboResTime, QStringLiteral("7:00 PM"));
    SelectListItemByText(form->cboResDineLength, QStringLiteral("90 minutes"));
    // T1 is assigned straight in the database, so the dialog opens with it blue.
    Fixture::assignTable(ts->db(), id, t[0]);

    DialogScript script;
    QStringList states;
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmVisualLayout*>(modal);
        QVERIFY(dialog);
        for (const auto& e : dialog->entries())
            states << QString::fromLatin1(e.selected ? "S" : e.available ? "G" : "R");
        const QRect table = pickT2 ? PlanFixture::T2Pixels : PlanFixture::T1Pixels;
        clickAtTwips(dialog->picFore, centreOf(table));
        dialog->cmdOK->click();
    });
    form->cmdResCheckAvailability->click();
    QVERIFY(script.done());
    // The stay the form shows: 7:00 PM to 8:30 PM clashes with T3's 7:30 PM.
    QCOMPARE(states.join(QString()), QStringLiteral("SGRGR"));
    // Clicking T1 deselects the only table, so OK leaves no assignment.
    QCOMPARE(assigned(id), pickT2 ? (QVector<qint64>{t[0], t[1]}) : QVector<qint64>{});
    QCOMPARE(form->picResCustSearch->isVisible(), pickT2);
    QVERIFY(!form->cboResDineLength->isEnabled());
    QVERIFY(!form->cboResVenue->isEnabled());
}

void TestVisualLayout::suggestsTheBestDrawnTables_data()
{
    QTest::addColumn<QString>("covers");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("line");
    // T4 would fit a couple best but is not drawn, so it cannot be picked here; T3 is booked.
    QTest::newRow("a couple") << "2"
                              << "T2"
                              << "Best fit: T2 (3 covers)";
    QTest::newRow("four") << "4"
                          << "T1"
                          << "Best fit: T1 (4 covers)";
    QTest::newRow("nothing seats nine")
        << "9"
        << ""
        << "No free table or combination seats 9 covers at this time.";
}

void TestVisualLayout::suggestsTheBestDrawnTables()
{
    QFETCH(QString, covers);
    QFETCH(QString, selected);
    QFETCH(QString, line);
    // The open reservation loses its tables, so only the suggestion marks tables blue. T2 then
    // seats 3 and T4 seats 2.
    ts->db().execute(QStringLiteral("DELETE FROM ReservationTable WHERE ReservationID = ?"),
                     {open});
    ts->db().execute(QStringLiteral("UPDATE [table] SET TotalCovers = 3 WHERE ID = ?"), {t[1]});
    ts->db().execute(QStringLiteral("UPDATE [table] SET TotalCovers = 2 WHERE ID = ?"), {t[3]});
    // Drawn and free are T1 (4 covers) and T2 (3 covers). T3 is booked, T4 has no rectangle and T5
    // is on the terrace, so together they seat 7, too few for 9.
    const auto opened = openDialog(covers);
    const frmVisualLayout& dialog = *opened;

    QStringList blue;
    for (const auto& e : dialog.entries()) {
        if (e.selected)
            blue << e.name;
    }
    QCOMPARE(blue.join(QLatin1Char(',')), selected);
    QCOMPARE(dialog.lblSuggestion->text(), line);
    opened->cmdOK->click();
    // OK stores exactly the suggested blue tables.
    QCOMPARE(assigned(open).size(), blue.size());
}

QTEST_MAIN(TestVisualLayout)
#include "tst_visuallayout.moc"
