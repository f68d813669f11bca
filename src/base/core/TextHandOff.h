#pragma once

#include <QString>

class Shell;

// Text reports are not printed by the program: they are written to a temporary text file and
// opened in the desktop's text editor, from which the user prints.
namespace TextHandOff
{

// Writes the text (UTF-8, as composed) to a new file named "Con....txt" in the folder, by
// default the system's temporary folder. Returns the file's full name, empty on failure.
QString writeTempTextFile(const QString& text, const QString& folder = {});
// Writes the text and asks the shell to open the file. False when either step fails; the
// file's name is given back through path when it was written.
bool openInTextEditor(Shell& shell, const QString& text, QString* path = nullptr);

} // namespace TextHandOff
