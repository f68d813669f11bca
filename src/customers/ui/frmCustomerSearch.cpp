/*
 * Finds customers by name in a fixed-size dialog, re-running the search on every change of the
 * text box. DoSearch gives the grid a growing list fed by a shared CustomerSearch::Matches and
 * selects the last row read. followSearch and searchFurther keep reading through a zero-interval
 * timer until the grid holds a full first window or the matches run out. OK stores the current
 * row's id as text in SelectedCustomerId, which the constructor first sets to "-1", so Cancel and
 * the close box leave it at "-1".
 */
#include "customers/ui/frmCustomerSearch.h"

#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "customers/core/CustomerList.h"
#include "customers/ui/CustomerGridRows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

// The timer is parented to the dialog, so it is deleted with it.
frmCustomerSearch::frmCustomerSearch(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session), m_follow(new QTimer(this))
{
    setObjectName(QStringLiteral("frmCustomerSearch"));
    setWindowTitle(QStringLiteral("Customer Search"));

    lblHeading = new QLabel(QStringLiteral("Customer Search"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont headingFont = lblHeading->font();
    headingFont.setPointSize(14);
    headingFont.setBold(true);
    lblHeading->setFont(headingFont);
    lblInstructions = new QLabel(
        QStringLiteral("Instructions - Type the name of the customer to find, when it appears in "
                       "the list press enter or click ok. To return to the previous screen press "
                       "Cancel."),
        this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    txtCustomerName = new QLineEdit(this);
    txtCustomerName->setObjectName(QStringLiteral("txtCustomerName"));
    Command1 = new QPushButton(QStringLiteral("&Search"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    g = new Grid(this);
    g->setObjectName(QStringLiteral("g"));
    cdmOk = new QPushButton(QStringLiteral("OK"), this);
    cdmOk->setObjectName(QStringLiteral("cdmOk"));
    // As the default button, OK is pressed by Enter in the name box.
    cdmOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Customer name:"), this));
    nameRow->addWidget(txtCustomerName, 1);
    nameRow->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cdmOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(lblInstructions);
    layout->addLayout(nameRow);
    layout->addWidget(new QLabel(QStringLiteral("Customer matches:"), this));
    layout->addWidget(g, 1);
    layout->addLayout(buttons);

    setUpGrid();
    // The list follows every change of the name, the caller's starting text included.
    connect(txtCustomerName, &QLineEdit::textChanged, this, &frmCustomerSearch::DoSearch);
    connect(cdmOk, &QPushButton::clicked, this, &frmCustomerSearch::chooseCurrentRow);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_follow, &QTimer::timeout, this, &frmCustomerSearch::searchFurther);

    // Set before the text, so leaving without OK answers "-1". Setting the text can run DoSearch
    // through the textChanged connection, which selects a row; the following lines clear that
    // selection.
    m_session.SelectedCustomerId = QStringLiteral("-1");
    txtCustomerName->setText(m_session.CustomerSearchText);
    // Until the user clicks a row or changes the name, OK chooses nothing.
    g->setCurrentIndex(QModelIndex());
    g->clearSelection();
    m_selectLast = false;

    setFixedSize(sizeHint());
}

void frmCustomerSearch::setUpGrid()
{
    const QVector<int> widths = {1600, 1600, 800, 1600};
    CustomerGridRows::setColumns(g,
                                 {QStringLiteral("Name"), QStringLiteral("Address1"),
                                  QStringLiteral("Postcode"), QStringLiteral("Phone")},
                                 widths);
    int width = 0;
    for (int c = 0; c < widths.size(); ++c)
        width += g->columnWidth(c);
    // The minimum width adds the grid's actual column widths, the vertical scroll bar and both
    // frame edges, so the four columns fit side by side.
    g->setMinimumSize(width + g->verticalScrollBar()->sizeHint().width() + 2 * g->frameWidth(),
                      twipsToPixels(2400, g));
}

void frmCustomerSearch::DoSearch(const QString& name)
{
    const Database& db = m_session.db();
    // One Matches object is shared by the fetch and the has-more callbacks, so both see the same
    // position in the search.
    auto matches = std::make_shared<CustomerSearch::Matches>(db, name);
    // Ids are read in the counts the model asks for, their cells are looked up in the database,
    // and the model can ask for more while the matches are not at their end.
    CustomerGridRows::showGrowing(
        g->gridModel(), [matches](int count) { return matches->next(count); },
        [&db](const QVector<qint64>& ids) { return CustomerList::searchCells(db, ids); },
        [matches] { return !matches->atEnd(); });
    m_selectLast = true;
    selectLastRowRead();
    followSearch();
}

void frmCustomerSearch::followSearch()
{
    // A search that stopped short of a window goes on between keystrokes, a stretch of the
    // list at a time; scrolling reads the windows after the first one.
    GridModel* model = g->gridModel();
    // Stops once nothing more can be fetched or the grid already holds FillBlock rows.
    if (!model->canFetchMore({}) || g->dataRows() >= GridModel::FillBlock) {
        m_follow->stop();
        return;
    }
    // A QTimer repeats unless made single-shot, so once started with interval 0 it fires on each
    // turn of the event loop, between keystrokes, until the stop above. A timer that is already
    // running is left alone.
    if (!m_follow->isActive())
        m_follow->start(0);
}

void frmCustomerSearch::searchFurther()
{
    // The last row stays current as rows come, unless the user chose another meanwhile.
    const bool follow = m_selectLast && g->currentGridRow() == g->dataRows();
    // Reads the next stretch of matches into the grid.
    g->gridModel()->fetchMore({});
    if (follow)
        m_selectLast = true;
    selectLastRowRead();
    followSearch();
}

void frmCustomerSearch::selectLastRowRead()
{
    // Scrolling to the last row read would read the next window; it is brought into view
    // only when it is the last match.
    const bool complete = !g->gridModel()->canFetchMore({});
    // Auto-scroll is off while the row is selected unless the list is complete, and is turned back
    // on afterwards.
    g->setAutoScroll(complete);
    g->selectGridRow(g->dataRows());
    g->setAutoScroll(true);
}

void frmCustomerSearch::chooseCurrentRow()
{
    // Needs at least one row and a current row; otherwise SelectedCustomerId keeps "-1" and the
    // dialog still accepts.
    if (g->dataRows() > 0 && g->currentGridRow() > 0)
        m_session.SelectedCustomerId = QString::number(g->currentRowData());
    accept();
}

void frmCustomerSearch::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Once active, the user types on after the caller's text rather than over it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        txtCustomerName->setFocus(Qt::ActiveWindowFocusReason);
        txtCustomerName->deselect();
        // Moves the cursor to the end without selecting, so the caller's text is not replaced by
        // the first key.
        txtCustomerName->end(false);
    }
}
