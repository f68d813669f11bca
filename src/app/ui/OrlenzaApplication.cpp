/*
 * Gives the program its name, version, desktop id and window icon. It also wraps event delivery so
 * that a DbError or other std::exception thrown out of a handler is shown to the user instead of
 * ending the program. report goes through the session's prompter once setSession has supplied a
 * session that has one; otherwise it falls back to a plain critical message box.
 */
#include "app/ui/OrlenzaApplication.h"

#include "base/core/ConnectionString.h"
#include "base/core/Session.h"

#include <QIcon>
#include <QMessageBox>

OrlenzaApplication::OrlenzaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setIdentity();
    QIcon fallback;
    fallback.addFile(QStringLiteral(":/icons/48x48/orlenza.png"));
    fallback.addFile(QStringLiteral(":/icons/256x256/orlenza.png"));
    // The theme's icon for the app id wins; the two bundled sizes are used only when the theme has
    // none.
    setWindowIcon(QIcon::fromTheme(QStringLiteral(ORLENZA_APP_ID), fallback));
}

void OrlenzaApplication::setIdentity()
{
    setOrganizationName(QStringLiteral("Orlenza"));
    setApplicationName(QStringLiteral("Orlenza"));
    setApplicationVersion(QStringLiteral(ORLENZA_VERSION));
    setDesktopFileName(QStringLiteral(ORLENZA_APP_ID));
}

bool OrlenzaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        report(e.description() + QStringLiteral("\r\n") + QString::number(e.number()) +
               QStringLiteral("\r\n") + e.source());
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    // Reached only after an exception was caught, so such an event counts as not handled.
    return false;
}

void OrlenzaApplication::report(const QString& details)
{
    const QString text = QStringLiteral("An error has occured, please send this information to ") +
                         Support::Email + QStringLiteral("\r\n\r\n") + details;
    if (m_session && m_session->hasPrompter())
        m_session->prompter().error(text);
    else
        QMessageBox::critical(nullptr, QStringLiteral("Orlenza"), ConnectionString::mask(text));
}
