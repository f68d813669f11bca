/*
 * Tests the table combinations kept through frmConfigTableCombinations: adding, saving over and
 * removing them, and each refusal that must leave the book untouched. It also covers what removing
 * a table does to the combinations holding it, and the placement and password guard of three
 * seating entries in the Tools menu. init sets up a Terrace venue with four tables and two bar
 * tables in venue 1. addCombination writes combinations straight to the tables, bypassing the
 * dialog's checks. stored() flattens every combination and membership row into sorted text, so a
 * whole-book comparison tells whether anything was written.
 */
#include "support/TestSupport.h"

#include "app/ui/frmMain.h"
#include "availability/core/TableCombinations.h"
#include "base/ui/ListHelpers.h"
#include "config/core/AdminPassword.h"
#include "config/core/TableCombinationConfig.h"
#include "config/core/TableConfig.h"
#include "config/ui/frmAdminPromptPassword.h"
#include "config/ui/frmConfigTableCombinations.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

// Table combinations, kept through their dialog, and the two seating entries of the Tools menu.
class TestConfigCombinations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addSaveRemoveThroughTheDialog();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void removingATableLeavesItsCombinations();
    void menuEntriesAskForThePassword_data();
    void menuEntriesAskForThePassword();

private:
    // Writes straight to the tables without the dialog's checks; a name not in tables gives table
    // ID 0.
    qint64 addCombination(const QString& name, qint64 venueId, int min, int max,
                          const QStringList& tables);
    // Ticks exactly the named tables.
    void tick(frmConfigTableCombinations& dialog, const QStringList& names) const;
    // Names of the ticked tables, in the list's order, which is by name.
    QStringList ticked(const frmConfigTableCombinations& dialog) const;
    // Every combination and membership row, as stored.
    QStringList stored() const;
    // The visible texts of a list widget, in row order.
    QStringList entries(const QListWidget* list) const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    std::unique_ptr<TestSession> ts;
    qint64 terrace = 0;
    // Table name to ID; the dialog's items carry the ID, and a reverse lookup by ID turns it back
    // into the name.
    QHash<QString, qint64> tables;
};

void TestConfigCombinations::init()
{
    ts = std::make_unique<TestSession>();
    ts->openDatabase();
    Database& db = ts->db();
    terrace = Fixture::addVenue(db, QStringLiteral("Terrace"));
    tables.clear();
    // Added out of name order: the dialog lists them by name.
    for (const auto& [name, covers] : {std::pair{"T3", 2}, {"T1", 4}, {"T2", 4}, {"T4", 6}})
        tables.insert(QLatin1String(name),
                      Fixture::addTable(db, QLatin1String(name), covers, terrace));
    // Venue 1 gets the two bar tables; it is the venue the dialog shows first.
    tables.insert(QStringLiteral("Bar 1"), Fixture::addTable(db, QStringLiteral("Bar 1"), 2, 1));
    tables.insert(QStringLiteral("Bar 2"), Fixture::addTable(db, QStringLiteral("Bar 2"), 2, 1));
}

void TestConfigCombinations::cleanup()
{
    ts.reset();
}

qint64 TestConfigCombinations::addCombination(const QString& name, qint64 venueId, int min, int max,
                                              const QStringList& names)
{
    const qint64 id =
        ts->db().insert(QStringLiteral("TableCombination"), {{QStringLiteral("Name"), name},
                                                             {QStringLiteral("VenueID"), venueId},
                                                             {QStringLiteral("MinCovers"), min},
                                                             {QStringLiteral("MaxCovers"), max}});
    for (const QString& table : names)
        ts->db().execute(QStringLiteral("INSERT INTO TableCombinationTable (CombinationID, "
                                        "TableID) VALUES (?, ?)"),
                         {id, tables.value(table)});
    return id;
}

void TestConfigCombinations::tick(frmConfigTableCombinations& dialog,
                                  const QStringList& names) const
{
    for (int i = 0; i < dialog.lstTables->count(); ++i) {
        QListWidgetItem* item = dialog.lstTables->item(i);
        // An item whose ID is not in tables maps to an empty name and is unticked.
        const bool wanted = names.contains(tables.key(item->data(Qt::UserRole).toLongLong()));
        item->setCheckState(wanted ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TestConfigCombinations::ticked(const frmConfigTableCombinations& dialog) const
{
    QStringList names;
    for (int i = 0; i < dialog.lstTables->count(); ++i) {
        const QListWidgetItem* item = dialog.lstTables->item(i);
        if (item->checkState() == Qt::Checked)
            names << tables.key(item->data(Qt::UserRole).toLongLong());
    }
    return names;
}

QStringList TestConfigCombinations::stored() const
{
    QStringList rows;
    QSqlQuery c = ts->db().query(QStringLiteral(
        "SELECT ID, Name, VenueID, MinCovers, MaxCovers FROM TableCombination ORDER BY ID"));
    // One line per combination, "ID|Name|VenueID|Min|Max"; memberships follow as "combination has
    // table".
    while (c.next())
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString(),
                         c.value(3).toString(), c.value(4).toString());
    // Sorted by combination, then table, so the order in which rows were written does not matter.
    QSqlQuery m = ts->db().query(QStringLiteral("SELECT CombinationID, TableID FROM "
                                                "TableCombinationTable ORDER BY 1, 2"));
    while (m.next())
        rows << m.value(0).toString() + QStringLiteral(" has ") + m.value(1).toString();
    return rows;
}

void TestConfigCombinations::addSaveRemoveThroughTheDialog()
{
    frmConfigTableCombinations dialog(ts->session());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Configure Table Combinations"));
    QCOMPARE(dialog.cmdClose->text(), QStringLiteral("&Close"));
    // The first venue's tables only.
    QCOMPARE(entries(dialog.lstTables),
             (QStringList{QStringLiteral("Bar 1 (2 covers)"), QStringLiteral("Bar 2 (2 covers)")}));
    // Choosing the venue reloads the table list with only that venue's tables.
    SelectListItemByText(dialog.cboVenue, QStringLiteral("Terrace"));
    QCOMPARE(entries(dialog.lstTables),
             (QStringList{QStringLiteral("T1 (4 covers)"), QStringLiteral("T2 (4 covers)"),
                          QStringLiteral("T3 (2 covers)"), QStringLiteral("T4 (6 covers)")}));
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("txtNameLength")));

    dialog.txtName->setText(QStringLiteral("Window pair"));
    tick(dialog, {QStringLiteral("T1"), QStringLiteral("T2")});
    dialog.txtMinCovers->setText(QStringLiteral("5"));
    dialog.txtMaxCovers->setText(QStringLiteral("8"));
    dialog.cmdAdd->click();
    QVERIFY(ts->prompter->shown.isEmpty());
    // An entry reads "name: tables joined by +, least-most covers".
    QCOMPARE(entries(dialog.lstCombinations),
             QStringList{QStringLiteral("Window pair: T1 + T2, 5-8 covers")});
    // The new entry is selected, so a following Save goes to it.
    QCOMPARE(dialog.lstCombinations->currentRow(), 0);
    const qint64 id = dialog.lstCombinations->item(0)->data(Qt::UserRole).toLongLong();
    // One combination row and its two memberships: three rows in all.
    QCOMPARE(stored(), (QStringList{QStringLiteral("%1|Window pair|%2|5|8").arg(id).arg(terrace),
                                    QStringLiteral("%1 has %2").arg(id).arg(tables["T1"]),
                                    QStringLiteral("%1 has %2").arg(id).arg(tables["T2"])}));

    // Changed in place: a table swapped, the name and covers edited.
    dialog.txtName->setText(QStringLiteral("Window and corner"));
    tick(dialog, {QStringLiteral("T1"), QStringLiteral("T4")});
    dialog.txtMinCovers->setText(QStringLiteral("6"));
    dialog.txtMaxCovers->setText(QStringLiteral("10"));
    // Saved under the same ID: T2's membership is replaced by T4's, and no new combination is
    // made.
    dialog.cmdSave->click();
    QVERIFY(ts->prompter->shown.isEmpty());
    QCOMPARE(stored(),
             (QStringList{QStringLiteral("%1|Window and corner|%2|6|10").arg(id).arg(terrace),
                          QStringLiteral("%1 has %2").arg(id).arg(tables["T1"]),
                          QStringLiteral("%1 has %2").arg(id).arg(tables["T4"])}));

    // A second window shows the combination as stored when it is selected.
    {
        frmConfigTableCombinations again(ts->session());
        SelectListItemByData(again.cboVenue, terrace);
        // Choosing a venue selects no combination, so the form stays empty until one is chosen.
        QCOMPARE(again.txtName->text(), QString());
        QCOMPARE(ticked(again), QStringList());
        again.lstCombinations->setCurrentRow(0);
        QCOMPARE(again.txtName->text(), QStringLiteral("Window and corner"));
        QCOMPARE(ticked(again), (QStringList{QStringLiteral("T1"), QStringLiteral("T4")}));
        QCOMPARE(again.txtMinCovers->text(), QStringLiteral("6"));
        QCOMPARE(again.txtMaxCovers->text(), QStringLiteral("10"));
    }

    // Removal asks first; only Yes removes, and the tables stay.
    ts->prompter->setNextAnswer(Prompter::Answer::No);
    dialog.cmdRemove->click();
    QCOMPARE(ts->prompter->shown.size(), 1);
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Question);
    QCOMPARE(stored().size(), 3);
    ts->prompter->setNextAnswer(Prompter::Answer::Yes);
    dialog.cmdRemove->click();
    QCOMPARE(stored(), QStringList());
    QCOMPARE(dialog.lstCombinations->count(), 0);
    QCOMPARE(dialog.txtName->text(), QString());
    // Removing a combination leaves all six tables.
    QCOMPARE(ts->db().scalar(QStringLiteral("SELECT count(*) FROM [table]")).toInt(), 6);

    // With nothing selected, Save and Remove say so and write nothing.
    ts->prompter->shown.clear();
    dialog.cmdSave->click();
    dialog.cmdRemove->click();
    QCOMPARE(
        ts->prompter->texts(),
        (QStringList{QStringLiteral("Please select the table combination to save the changes to."),
                     QStringLiteral("Please select a table combination to remove.")}));
    QCOMPARE(stored(), QStringList());
}

void TestConfigCombinations::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("edit"); // empty: a new one; else the combination saved over
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    // The table's venue is changed in the book after it was ticked and before the click.
    QTest::addColumn<QString>("movedAway"); // a ticked table another terminal moves meanwhile
    QTest::addColumn<QString>("message");   // empty: stored
    const QStringList pair{QStringLiteral("T1"), QStringLiteral("T2")};
    const QString taken = QStringLiteral("There is already a table combination named \"Window "
                                         "pair\" in the venue \"Terrace\". Please enter another "
                                         "name to continue.");
    const auto row = [](const char* tag, const QString& edit, const QString& name,
                        const QStringList& ticks, const QString& min, const QString& max,
                        const QString& movedAway, const QString& message) {
        QTest::newRow(tag) << edit << name << ticks << min << max << movedAway << message;
    };
    // A name of spaces only counts as empty.
    row("no name", "", "  ", pair, "1", "4", "", "Please enter a name for the table combination.");
    // Names are compared without letter case or surrounding spaces, so this clashes with "Window
    // pair".
    row("taken, case and spaces", "", " window PAIR ", pair, "1", "4", "", taken);
    // Saving "Corner" under another combination's name clashes too.
    row("taken, saved over another", "Corner", "Window pair", pair, "1", "4", "", taken);
    // Names need only differ within a venue; "Bar pair" is in venue 1.
    row("taken in another venue only", "", "Bar pair", pair, "1", "4", "", "");
    // Saving a combination under its own name is no clash.
    row("own name kept", "Window pair", "Window pair", pair, "3", "8", "", "");
    row("too long", "", QString(51, u'n'), pair, "1", "4", "",
        "A table combination name can be at most 50 characters long; this one has 51. Please "
        "shorten it to continue.");
    row("one table", "", "Solo", {"T1"}, "1", "4", "",
        "Please choose at least two tables to join.");
    row("one table left, saved over", "Window pair", "Window pair", {"T2"}, "1", "4", "",
        "Please choose at least two tables to join.");
    // The dialog still shows T3 ticked, yet the check goes by the book.
    row("table moved to another venue", "", "Moved", {"T1", "T3"}, "1", "4", "T3",
        "Each table of a combination must be in the combination's venue.");
    row("least not a number", "", "Big", pair, "two", "4", "",
        "Please enter the least covers as a whole number.");
    row("most empty", "", "Big", pair, "1", "", "",
        "Please enter the most covers as a whole number.");
    row("least 0", "", "Big", pair, "0", "4", "", "The least covers must be at least 1.");
    row("most below least", "", "Big", pair, "5", "4", "",
        "The most covers cannot be fewer than the least covers.");
    row("most over 999", "", "Big", pair, "1", "1000", "", "The most covers can be at most 999.");
    // Joined tables may seat more than apart: a guest at each end.
    row("more than the tables seat apart", "", "Big", pair, "1", "10", "", "");
}

void TestConfigCombinations::refusalsWriteNothing()
{
    QFETCH(QString, edit);
    QFETCH(QString, name);
    QFETCH(QStringList, ticks);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QString, movedAway);
    QFETCH(QString, message);
    // Three combinations: two in Terrace and one in venue 1, whose name the "Bar pair" row reuses.
    addCombination(QStringLiteral("Window pair"), terrace, 2, 8,
                   {QStringLiteral("T1"), QStringLiteral("T2")});
    addCombination(QStringLiteral("Corner"), terrace, 2, 6,
                   {QStringLiteral("T3"), QStringLiteral("T2")});
    addCombination(QStringLiteral("Bar pair"), 1, 2, 4,
                   {QStringLiteral("Bar 1"), QStringLiteral("Bar 2")});
    const QStringList before = stored();

    frmConfigTableCombinations dialog(ts->session());
    SelectListItemByData(dialog.cboVenue, terrace);
    if (!edit.isEmpty()) {
        // indexOf with a regular expression needs a match of the whole entry, so this picks the
        // entry whose name is edit, followed by its colon.
        const int row = entries(dialog.lstCombinations).indexOf(QRegularExpression(edit + ":.*"));
        QVERIFY(row >= 0);
        dialog.lstCombinations->setCurrentRow(row);
    }
    dialog.txtName->setText(name);
    tick(dialog, ticks);
    // Lifts any shorter length limit, so that setText does not cut "1000" before the check sees
    // it.
    dialog.txtMaxCovers->setMaxLength(10);
    dialog.txtMinCovers->setText(min);
    dialog.txtMaxCovers->setText(max);
    if (!movedAway.isEmpty())
        ts->db().execute(QStringLiteral("UPDATE [table] SET VenueID = 1 WHERE ID = ?"),
                         {tables.value(movedAway)});
    (edit.isEmpty() ? dialog.cmdAdd : dialog.cmdSave)->click();

    if (message.isEmpty()) {
        QVERIFY(ts->prompter->shown.isEmpty());
        // An add writes one combination row plus one row per ticked table; a save over one leaves
        // the count as it was (both edited rows keep two tables).
        QCOMPARE(stored().size(),
                 edit.isEmpty() ? before.size() + 1 + ticks.size() : before.size());
        // The two-argument arg fills %3 and %4 with the least and most covers, so the row is
        // "|name|venue|min|max" after whatever ID it got.
        const QString row = QStringLiteral("|%1|%2|%3|%4").arg(name).arg(terrace).arg(min, max);
        const QStringList after = stored();
        QVERIFY(std::any_of(after.cbegin(), after.cend(),
                            [&row](const QString& r) { return r.endsWith(row); }));
        return;
    }
    // Exactly one message, the expected one.
    QCOMPARE(ts->prompter->texts(), QStringList{message});
    QCOMPARE(ts->prompter->shown.first().icon, Prompter::Icon::Error);
    // Nothing was written at all, combination or membership.
    QCOMPARE(stored(), before);
    // What was typed stays, to be put right.
    QCOMPARE(dialog.txtName->text(), name);
    // A refused entry keeps the name and ticks, so they can be put right.
    QCOMPARE(ticked(dialog), ticks);
}

void TestConfigCombinations::removingATableLeavesItsCombinations()
{
    const QStringList t1t2{QStringLiteral("T1"), QStringLiteral("T2")};
    const qint64 pair = addCombination(QStringLiteral("Pair"), terrace, 2, 8, t1t2);
    const qint64 trio =
        addCombination(QStringLiteral("Trio"), terrace, 2, 12,
                       {QStringLiteral("T1"), QStringLiteral("T3"), QStringLiteral("T4")});
    const qint64 other = addCombination(QStringLiteral("Ends"), terrace, 2, 8,
                                        {QStringLiteral("T3"), QStringLiteral("T4")});
    // T1 is in Pair and Trio but not in Ends.
    TableConfig::removeTable(ts->db(), tables["T1"]);

    // The pair is left with one table and goes; the trio keeps its two others.
    QCOMPARE(
        ts->db()
            .scalar(QStringLiteral("SELECT count(*) FROM TableCombination WHERE ID = ?"), {pair})
            .toInt(),
        0);
    // Neither the gone pair nor the removed table leaves a membership behind.
    QCOMPARE(ts->db()
                 .scalar(QStringLiteral("SELECT count(*) FROM TableCombinationTable WHERE "
                                        "CombinationID = ? OR TableID = ?"),
                         {pair, tables["T1"]})
                 .toInt(),
             0);
    // Ends comes before Trio though its ID is higher, so the list is ordered by name.
    const auto left = TableCombinations::forVenue(ts->db(), terrace);
    QCOMPARE(left.size(), 2);
    QCOMPARE(left[0].id, other);
    QCOMPARE(left[1].id, trio);
    // Trio keeps T3 and T4, its two members other than T1.
    QCOMPARE(left[1].tableIds(), (QVector<qint64>{tables["T3"], tables["T4"]}));

    frmConfigTableCombinations dialog(ts->session());
    SelectListItemByData(dialog.cboVenue, terrace);
    // Both remaining entries show "T3 + T4"; only their names and covers tell them apart.
    QCOMPARE(entries(dialog.lstCombinations),
             (QStringList{QStringLiteral("Ends: T3 + T4, 2-8 covers"),
                          QStringLiteral("Trio: T3 + T4, 2-12 covers")}));
}

void TestConfigCombinations::menuEntriesAskForThePassword_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dialog");
    // Each row gives the command, the Tools entry it must follow directly, its text with &
    // accelerator, and the dialog it opens.
    QTest::newRow("combinations") << "mnuToolsConfigTableCombinations"
                                  << "mnuToolsAssignTableBlocks"
                                  << "Configure Table Co&mbinations..."
                                  << "frmConfigTableCombinations";
    QTest::newRow("seating") << "mnuToolsConfigSeating"
                             << "mnuToolsConfigTableCombinations"
                             << "Configure Dining &Lengths and Pacing..."
                             << "frmConfigSeating";
    QTest::newRow("online booking") << "mnuToolsConfigOnlineBooking"
                                    << "mnuToolsConfigSeating"
                                    << "Online Boo&king..."
                                    << "frmConfigOnlineBooking";
}

void TestConfigCombinations::menuEntriesAskForThePassword()
{
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(QString, text);
    QFETCH(QString, dialog);
    frmMain w(ts->session());
    QCOMPARE(w.Load(), frmMain::LoadResult::Loaded);
    QAction* action = w.action(command);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    auto* tools = w.findChild<QMenu*>(QStringLiteral("mnuTools"));
    QVERIFY(tools);
    const QList<QAction*> items = tools->actions();
    // The entry sits right after the named one in the Tools menu.
    QCOMPARE(items.indexOf(action), items.indexOf(w.action(after)) + 1);

    ts->session().settings().setAdminPassword(AdminPassword::storedFormOf(QStringLiteral("Pw1")));
    // An empty typed text stands for pressing Cancel at the prompt.
    const auto typePassword = [](const QString& typed) {
        return [typed](QWidget* modal) {
            auto* prompt = qobject_cast<frmAdminPromptPassword*>(modal);
            QVERIFY(prompt);
            if (typed.isEmpty()) {
                prompt->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                return;
            }
            prompt->txtPWD->setText(typed);
            prompt->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        };
    };
    QStringList opened;
    const auto record = [&opened](QWidget* modal) {
        opened << modal->objectName();
        modal->close();
    };
    {
        // Cancelled at the prompt: the dialog never opens.
        DialogScript script;
        script.then(typePassword(QString()));
        // The step for any window past the script, so a dialog opening after the cancel would be
        // recorded and fail the check below.
        script.otherwise(record);
        action->trigger();
        QVERIFY(script.done());
    }
    QCOMPARE(opened, QStringList());
    {
        DialogScript script;
        script.then(typePassword(QStringLiteral("Pw1")));
        // After the right password, the guarded dialog is the next window.
        script.then(record);
        action->trigger();
        QVERIFY(script.done());
    }
    QCOMPARE(opened, QStringList{dialog});
}

QTEST_MAIN(TestConfigCombinations)
#include "tst_configcombinations.moc"
