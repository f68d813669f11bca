#include "app/core/Session.h"
#include "app/ui/Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orlenza"));
    QApplication::setApplicationName(QStringLiteral("Orlenza"));
    Session session;
    return Main(session);
}
