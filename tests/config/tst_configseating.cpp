/*
 * Drives the seating dialog over a test database and checks what it writes. stored() flattens the
 * SeatingSettings columns and the DineLengthBand rows into one list; it is taken before the dialog
 * opens and compared after OK or Cancel. rows() reads the band grid as it is shown. The tests
 * cover opening values that stay as stored when OK is pressed unchanged, edits read back through
 * SeatingRules::read and a second dialog, a refused value that shows one error and writes nothing,
 * and Cancel.
 */
#include "support/TestSupport.h"

#include "availability/core/SeatingRules.h"
#include "config/ui/frmConfigSeating.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Dining lengths by party size and covers per slot, kept through their dialog.
class TestConfigSeating : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unchangedOKKeepsWhatIsStored_data();
    void unchangedOKKeepsWhatIsStored();
    void editedValuesAreReadBack();
    void refusedValuesWriteNothing_data();
    void refusedValuesWriteNothing();
    void cancelWritesNothing();

private:
    // The settings columns and the bands, as stored.
    QStringList stored() const;
    // Reads every cell's text, row by row; each cell must hold an item, since the result of item()
    // is used without a check.
    static QList<QStringList> rows(const QTableWidget* grid);

    std::unique_ptr<TestSession> ts;
};

using Rows = QList<QStringList>;

void TestConfigSeating::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
}

void TestConfigSeating::cleanup()
{
    ts.reset();
}

// Four settings columns for each SeatingSettings row, then one from->minutes entry per band in
// order of covers, such as 3->120; two snapshots are equal only if nothing stored changed.
QStringList TestConfigSeating::stored() const
{
    QStringList values;
    QSqlQuery s =
        ts->db().query(QStringLiteral("SELECT DineLengthByCovers, SlotCoversBreakfast, "
                                      "SlotCoversLunch, SlotCoversDinner FROM SeatingSettings"));
    while (s.next()) {
        for (int i = 0; i < 4; ++i)
            values << s.value(i).toString();
    }
    QSqlQuery b = ts->db().query(
        QStringLiteral("SELECT FromCovers, Minutes FROM DineLengthBand ORDER BY FromCovers"));
    while (b.next())
        values << b.value(0).toString() + QStringLiteral("->") + b.value(1).toString();
    return values;
}

QList<QStringList> TestConfigSeating::rows(const QTableWidget* grid)
{
    QList<QStringList> texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells << grid->item(row, column)->text();
        texts << cells;
    }
    return texts;
}

void TestConfigSeating::unchangedOKKeepsWhatIsStored_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<Rows>("bands");
    QTest::addColumn<QStringList>("limits");
    // Each band shows its from covers, its minutes and a range that runs to one below the next
    // band's start: the 3 band ends at 5 - 1 = 4, so it reads 3-4, and the last band reads 7+.
    const Rows defaults{
        {"1", "90", "1-2"}, {"3", "120", "3-4"}, {"5", "120", "5-6"}, {"7", "240", "7+"}};
    // With no setup the box is unticked and every slot limit is empty.
    QTest::newRow("new book") << QStringList() << false << defaults << QStringList{"", "", ""};
    // Values out of range read as no limit or are left out, and stay stored as they were.
    QTest::newRow("another tool's values")
        << QStringList{"UPDATE SeatingSettings SET DineLengthByCovers = 1, SlotCoversLunch = 5000, "
                       "SlotCoversDinner = 14",
                       "INSERT INTO DineLengthBand (FromCovers, Minutes) VALUES (9, 0)",
                       "DELETE FROM DineLengthBand WHERE FromCovers = 5"}
        << true << Rows{{"1", "90", "1-2"}, {"3", "120", "3-6"}, {"7", "240", "7+"}}
        << QStringList{"", "", "14"};
}

// In the second data row the stored 1 ticks the box, lunch 5000 shows empty, the 0-minute band
// from 9 is left out, and the deleted 5 band stretches the 3 band to 3-6; OK must still leave all
// of it stored.
void TestConfigSeating::unchangedOKKeepsWhatIsStored()
{
    QFETCH(QStringList, setup);
    QFETCH(bool, ticked);
    QFETCH(Rows, bands);
    QFETCH(QStringList, limits);
    for (const QString& sql : setup)
        ts->db().execute(sql);
    // Taken after the setup SQL, so only the dialog's effect is measured.
    const QStringList before = stored();

    // The dialog loads the stored values when it is constructed.
    frmConfigSeating dialog(ts->session());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dining Lengths and Covers per Slot"));
    QVERIFY(dialog.cmdOK->isDefault());
    QCOMPARE(dialog.chkDineLengthByCovers->isChecked(), ticked);
    QCOMPARE(rows(dialog.gBands), bands);
    QCOMPARE((QStringList{dialog.txtSlotCoversBreakfast->text(), dialog.txtSlotCoversLunch->text(),
                          dialog.txtSlotCoversDinner->text()}),
             limits);
    // OK with nothing changed: no prompt, the dialog accepted, and the snapshot unchanged,
    // out-of-range values included.
    dialog.cmdOK->click();
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(stored(), before);
}

void TestConfigSeating::editedValuesAreReadBack()
{
    frmConfigSeating dialog(ts->session());
    dialog.chkDineLengthByCovers->setChecked(true);
    dialog.gBands->item(1, 1)->setText(QStringLiteral("150"));
    // Selecting row 2 and removing it deletes the band from 5 covers, so the 3 band now runs to 6.
    dialog.gBands->setCurrentCell(2, 0);
    dialog.cmdRemoveBand->click();
    // A new band follows the largest one and is as long; typed out of order it is sorted.
    dialog.cmdAddBand->click();
    // The largest start, 7, plus one gives 8, with its 240 minutes copied.
    QCOMPARE(rows(dialog.gBands).last(), (QStringList{"8", "240", "8+"}));
    // Moving that band to 10 makes the 7 band read 7-9.
    dialog.gBands->item(3, 0)->setText(QStringLiteral("10"));
    dialog.gBands->item(3, 1)->setText(QStringLiteral("300"));
    dialog.cmdAddBand->click();
    // The grid keeps the spaces and the row stays last, but ranges use the trimmed number: the 1
    // band now ends at 2 - 1 = 1 and shows 1, and the 2 band ends below 3 and shows 2.
    dialog.gBands->item(4, 0)->setText(QStringLiteral(" 2 "));
    dialog.gBands->item(4, 1)->setText(QStringLiteral("60"));
    QCOMPARE(rows(dialog.gBands), (Rows{{"1", "90", "1"},
                                        {"3", "150", "3-6"},
                                        {"7", "240", "7-9"},
                                        {"10", "300", "10+"},
                                        {" 2 ", "60", "2"}}));
    // Empty and 0 both read back as 0 below; the reopened dialog shows the lunch 0 as an empty
    // box.
    dialog.txtSlotCoversBreakfast->setText(QString());
    dialog.txtSlotCoversLunch->setText(QStringLiteral("0"));
    dialog.txtSlotCoversDinner->setText(QStringLiteral("12"));
    dialog.cmdOK->click();
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const SeatingRules::Rules rules = SeatingRules::read(ts->db());
    QVERIFY(rules.lengthByCovers);
    QStringList bands;
    for (const SeatingRules::Band& band : rules.bands)
        bands << QStringLiteral("%1->%2").arg(band.fromCovers).arg(band.minutes);
    // Stored sorted by covers, with the typed 2 trimmed.
    QCOMPARE(bands, (QStringList{"1->90", "2->60", "3->150", "7->240", "10->300"}));
    QCOMPARE(rules.slotCoversBreakfast, 0);
    QCOMPARE(rules.slotCoversLunch, 0);
    QCOMPARE(rules.slotCoversDinner, 12);

    // A second dialog over the same database shows what was saved.
    frmConfigSeating again(ts->session());
    QVERIFY(again.chkDineLengthByCovers->isChecked());
    QCOMPARE(rows(again.gBands).size(), 5);
    QCOMPARE(again.txtSlotCoversLunch->text(), QString());
    QCOMPARE(again.txtSlotCoversDinner->text(), QStringLiteral("12"));
}

void TestConfigSeating::refusedValuesWriteNothing_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("box"); // a slot box, or empty for the band cell
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Messages count bands from 1, so grid row 1 is band 2.
    QTest::newRow("band covers not a number")
        << false << "" << 1 << 0 << "3a"
        << "Please enter the From covers of band 2 as a whole number.";
    QTest::newRow("band length empty")
        << false << "" << 0 << 1 << ""
        << "Please enter the Dining length (minutes) of band 1 as a whole number.";
    QTest::newRow("slot limit in words")
        << false << "txtSlotCoversLunch" << 0 << 0 << "ten"
        << "Please enter the most covers starting in one Lunch slot as a whole number, or leave "
           "it empty for no limit.";
    QTest::newRow("slot limit negative") << false << "txtSlotCoversDinner" << 0 << 0 << "-1"
                                         << "Covers per slot must be 0 (no limit) to 999.";
    QTest::newRow("band of no length") << false << "" << 2 << 1 << "0"
                                       << "Each band's dine length must be 1 to 1440 minutes.";
    // Row 1 set to 1 cover equals row 0's start, so it is not above it.
    QTest::newRow("two bands from one size") << false << "" << 1 << 0 << "1"
                                             << "Each band must start above the one before it.";
    // Only the first-band check runs with the box ticked; the other band checks refuse with it
    // unticked as well.
    QTest::newRow("ticked, first band above 1") << true << "" << 0 << 0 << "2"
                                                << "The first band must start at 1 cover.";
}

void TestConfigSeating::refusedValuesWriteNothing()
{
    QFETCH(bool, ticked);
    QFETCH(QString, box);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QStringList before = stored();
    frmConfigSeating dialog(ts->session());
    dialog.chkDineLengthByCovers->setChecked(ticked);
    // An empty box name edits a grid cell; otherwise the slot box is found by its object name.
    if (box.isEmpty())
        dialog.gBands->item(row, column)->setText(text);
    else
        dialog.findChild<QLineEdit*>(box)->setText(text);
    dialog.cmdOK->click();
    // Exactly one prompt, with the error icon, and the dialog is not accepted.
    QCOMPARE(ts->prompter->texts(), QStringList{message});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(stored(), before);
}

void TestConfigSeating::cancelWritesNothing()
{
    const QStringList before = stored();
    frmConfigSeating dialog(ts->session());
    dialog.chkDineLengthByCovers->setChecked(true);
    dialog.gBands->item(0, 1)->setText(QStringLiteral("45"));
    dialog.txtSlotCoversDinner->setText(QStringLiteral("20"));
    // Cancel after edits: rejected, no prompt, nothing stored.
    dialog.cmdCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(stored(), before);
}

QTEST_MAIN(TestConfigSeating)
#include "tst_configseating.moc"
