/*
 * Writes text as UTF-8 to a temporary file that is kept after closing, then asks the shell to open
 * that file; openInTextEditor always writes into the default folder.
 */
#include "base/core/TextHandOff.h"

#include "base/core/Seams.h"

#include <QDir>
#include <QTemporaryFile>

namespace TextHandOff
{

QString writeTempTextFile(const QString& text, const QString& folder)
{
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    // QTemporaryFile replaces the XXXXXX with unique characters.
    QTemporaryFile file(QDir(dir).filePath(QStringLiteral("ConXXXXXX.txt")));
    // The editor opens the file after we return, so it must outlive this object.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QByteArray bytes = text.toUtf8();
    // On a short write or failed flush, the partial file is removed and the empty name reports the
    // failure.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return {};
    }
    QString name = file.fileName();
    file.close();
    return name;
}

bool openInTextEditor(Shell& shell, const QString& text, QString* path)
{
    const QString name = writeTempTextFile(text);
    // Set even when empty, so path is cleared on failure.
    if (path)
        *path = name;
    if (name.isEmpty())
        return false;
    return shell.openUrl(QUrl::fromLocalFile(name));
}

} // namespace TextHandOff
