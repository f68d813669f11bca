/*
 * Carries out --copy-book-to. It checks that the book file exists in the folder, opens it as a
 * local Database and hands it to ServerCopy::copyBook. Each outcome becomes an exit code and one
 * message written through the pointer, which must not be null.
 */
#include "app/core/CopyBookCommand.h"

#include "base/core/Database.h"
#include "output/core/ServerCopy.h"

#include <QDir>
#include <QFileInfo>

int copyBookToServer(const QString& bookFolder, const QString& connection, QString* message)
{
    const QString file = QDir(bookFolder).filePath(Database::fileName());
    // Opening would create a new, empty book; there is nothing to copy.
    if (!QFileInfo::exists(file)) {
        *message = QStringLiteral("There is no book at ") + file + QLatin1Char('.');
        return 1;
    }
    Database local;
    // Any open status other than Refused goes on to the copy.
    if (local.open(file) == Database::OpenStatus::Refused) {
        *message = QStringLiteral("Unable to open database ") + file + QLatin1Char('\n') +
                   Database::refusalText(local.refusal());
        return 1;
    }
    QString why;
    if (!ServerCopy::copyBook(local, connection, &why)) {
        *message = QStringLiteral("The book was not copied: ") + why;
        return 1;
    }
    *message = QStringLiteral("The book ") + file + QStringLiteral(" was copied to the server.");
    return 0;
}
