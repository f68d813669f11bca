/*
 * Writes a file piece by piece under a progress dialog. The target is checked, an
 * OutputFile::Writer is opened, and `compose` gets a sink that writes each piece to it.
 * WriteProgress wraps the visible dialog so a write failure stops composing at the next advance. A
 * read error returns before commit, and a cancel with no failure skips commit without a word.
 */
#include "output/ui/StreamedFile.h"

#include "base/core/Session.h"
#include "base/ui/ProgressDialog.h"

namespace
{

// Stops the work as soon as the file cannot take more.
class WriteProgress final : public Progress
{
public:
    WriteProgress(Progress& shown, const OutputFile::Writer& file) : m_shown(shown), m_file(file) {}
    void start(const QString& label, qint64 total) override { m_shown.start(label, total); }
    // Returning false tells the composer to stop. The file is checked first, so once writing has
    // failed the dialog is not advanced any more.
    bool advance(qint64 done) override { return !m_file.failed() && m_shown.advance(done); }

private:
    Progress& m_shown;
    const OutputFile::Writer& m_file;
};

} // namespace

void writeStreamed(Session& session, QWidget* parent, const QString& path, const QString& what,
                   const OutputFile::ComposeInPieces& compose)
{
    QString why;
    if (!OutputFile::checkTarget(session.db(), path, &why)) {
        session.prompter().error(OutputFile::failureText(path, why, QStringLiteral(".")));
        return;
    }
    OutputFile::Writer file(path);
    if (!file.open()) {
        session.prompter().error(
            OutputFile::failureText(path, file.errorString(), QStringLiteral(".")));
        return;
    }
    bool complete = false;
    {
        ProgressDialog shown(parent);
        WriteProgress progress(shown, file);
        try {
            // The sink ignores each write's result; a failure is seen later through file.failed().
            complete = compose([&file](const QByteArray& piece) { file.write(piece); }, progress);
        } catch (const DbError& e) {
            session.prompter().error(QStringLiteral("Unable to read the ") + what +
                                     QStringLiteral(": ") + e.description());
            // Returning here skips commit, so a read error never reaches the target.
            return;
        }
    }
    // A cancel is the user's own choice and needs no word.
    if ((complete || file.failed()) && !file.commit())
        session.prompter().error(
            OutputFile::failureText(path, file.errorString(), QStringLiteral(".")));
}
