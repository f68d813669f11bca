/*
 * Runs the mailing list wizard as a loop of modal pages driven through the session.
 * RunMailListWizard builds the page whose number is in MailWizardPage, runs it, and reads the
 * number again once the page closes. Next and Back store the neighbouring number and accept,
 * Cancel and Esc set MailWizardCancelled, and Finish stores Done, which ends the loop and writes
 * the list. Each page is built afresh on every visit, so anything a page must remember, such as
 * the file name, lives in the session.
 */
#include "output/ui/frmWizMailList.h"

#include "base/core/Session.h"
#include "base/ui/Grid.h"
#include "output/core/MailingList.h"
#include "output/ui/StreamedFile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

constexpr int WelcomePage = 1;
constexpr int FilePage = 2;
constexpr int FinishPage = 3;
// One past the last page: Finish on the finish page moves here and ends the loop.
constexpr int Done = 4;

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void writeMailingList(Session& session, QWidget* parent)
{
    // The session's file name and a writer that fills the output from MailingList::write are
    // handed to writeStreamed.
    writeStreamed(session, parent, session.MailListFileName, QStringLiteral("customers' addresses"),
                  [&session](const OutputFile::Sink& out, Progress& progress) {
                      return MailingList::write(session.db(), out, progress);
                  });
}

} // namespace

WizMailListPage::WizMailListPage(Session& session, int page, const char* name,
                                 const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_session(session),
      m_page(page), m_body(new QVBoxLayout)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QIcon::fromTheme(QStringLiteral("internet-mail"),
                                       style()->standardIcon(QStyle::SP_FileDialogContentsView))
                          .pixmap(64, 64));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    cmdBack = makeButton("cmdBack", QStringLiteral("< &Back"), this);
    cmdNext = makeButton("cmdNext", QStringLiteral("&Next >"), this);
    cmdNext->setDefault(true);
    cmdCancel = makeButton("cmdCancel", QStringLiteral("Cancel"), this);
    connect(cmdBack, &QPushButton::clicked, this, &WizMailListPage::back);
    // Goes through the virtual next(), so the file page's check and save run before the page
    // changes.
    connect(cmdNext, &QPushButton::clicked, this, [this] { next(); });
    connect(cmdCancel, &QPushButton::clicked, this, &WizMailListPage::reject);

    auto* content = new QHBoxLayout;
    content->addWidget(Image1);
    content->addLayout(m_body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content, 1);
    layout->addLayout(buttons);
    setFixedSize(twipsToPixels(6660, this), twipsToPixels(4395, this));
}

QLabel* WizMailListPage::addText(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    m_body->addWidget(label);
    return label;
}

void WizMailListPage::goTo(int page)
{
    // The number is set before accept(), as the loop reads it as soon as exec() returns.
    m_session.MailWizardPage = page;
    accept();
}

void WizMailListPage::next()
{
    // From the finish page (3) this gives Done (4); from the file page (2) it gives the finish
    // page.
    goTo(m_page + 1);
}

void WizMailListPage::back()
{
    goTo(m_page - 1);
}

void WizMailListPage::reject()
{
    if (!m_closing)
        m_session.MailWizardCancelled = true;
    QDialog::reject();
}

void WizMailListPage::closeEvent(QCloseEvent* event)
{
    // Closing with the close box calls reject() from QDialog::closeEvent. The flag keeps that call
    // from marking the wizard cancelled, and the loop then finds the page number as it was.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

frmWizMailList_Welcome::frmWizMailList_Welcome(Session& session, QWidget* parent)
    : WizMailListPage(session, WelcomePage, "frmWizMailList_Welcome",
                      QStringLiteral("Email Mailing List Wizard"), parent)
{
    QLabel* title = addText(QStringLiteral("Welcome to the Email Mailing List Wizard"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    addText(QStringLiteral("Using this wizard you can create a mailing list of your customers."));
    addText(QStringLiteral("To continue, click Next."));
    body()->addStretch();
    // Shown as on every wizard's welcome page; this wizard never opens on it at start-up.
    chkShowWelcome = new QCheckBox(QStringLiteral("Display this welcome screen at startup."), this);
    chkShowWelcome->setObjectName(QStringLiteral("chkShowWelcome"));
    chkShowWelcome->setChecked(true);
    body()->addWidget(chkShowWelcome);
    // Back here would store page 0, which the loop treats as no such page and ends as cancelled.
    cmdBack->setVisible(false);
}

frmWizMailList_File::frmWizMailList_File(Session& session, QWidget* parent)
    : WizMailListPage(session, FilePage, "frmWizMailList_File",
                      QStringLiteral("Enter the Mailing List filename"), parent)
{
    addText(QStringLiteral("Enter the filename you would like to populate with your email list."));
    auto* label = new QLabel(QStringLiteral("Mailing List Filename:"), this);
    txtName = new QLineEdit(session.MailListFileName, this);
    txtName->setObjectName(QStringLiteral("txtName"));
    label->setBuddy(txtName);
    cmdBrowse = makeButton("cmdBrowse", QStringLiteral("&Browse"), this);
    cmdBrowse->setAutoDefault(false);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmWizMailList_File::browse);
    auto* row = new QHBoxLayout;
    row->addWidget(txtName, 1);
    row->addWidget(cmdBrowse);
    body()->addWidget(label);
    body()->addLayout(row);
    body()->addStretch();
}

void frmWizMailList_File::browse()
{
    const QString name =
        m_session.fileDialogs().saveFileName(QStringLiteral("Mailing List Filename"), QString(),
                                             QStringLiteral("Text documents (*.txt)"));
    if (!name.isEmpty())
        txtName->setText(name);
}

void frmWizMailList_File::next()
{
    // Only an empty name is refused; the page stays open with focus on the name.
    if (txtName->text().isEmpty()) {
        m_session.prompter().error(QStringLiteral(
            "No mailing list filename has been entered. Please enter a filename to continue."));
        txtName->setFocus();
        return;
    }
    // Stored before moving on, so the writer and a later visit to this page see the new name.
    m_session.MailListFileName = txtName->text();
    WizMailListPage::next();
}

frmWizMailList_Complete::frmWizMailList_Complete(Session& session, QWidget* parent)
    : WizMailListPage(session, FinishPage, "frmWizMailList_Complete", QStringLiteral("Finished"),
                      parent)
{
    addText(QStringLiteral("Click Finish to complete your configuration."));
    body()->addStretch();
    // Finish is the Next button relabelled, so it moves to Done through the same next().
    cmdNext->setText(QStringLiteral("&Finish"));
}

void RunMailListWizard(Session& session, QWidget* parent)
{
    session.MailWizardCancelled = false;
    // Starts on the file name page, not the welcome page; Back from there still reaches the
    // welcome page.
    session.MailWizardPage = FilePage;
    while (!session.MailWizardCancelled && session.MailWizardPage != Done) {
        switch (session.MailWizardPage) {
        case WelcomePage: {
            frmWizMailList_Welcome page(session, parent);
            page.exec();
            break;
        }
        case FilePage: {
            frmWizMailList_File page(session, parent);
            page.exec();
            break;
        }
        case FinishPage: {
            frmWizMailList_Complete page(session, parent);
            page.exec();
            break;
        }
        default:
            // No such page: end as if cancelled rather than loop.
            session.MailWizardCancelled = true;
            break;
        }
    }
    // Reached with MailWizardPage at Done unless the wizard was cancelled; the list goes to the
    // file name stored by the file page.
    if (!session.MailWizardCancelled)
        writeMailingList(session, parent);
}
