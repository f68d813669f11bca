#pragma once

#include "base/core/ConnectionString.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

class QImage;

// Everything interactive or environmental goes through these, so tests can stand in for the
// person and the desktop.

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

class Prompter
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompter() = default;
    // Every box passes here, so that a secret in a connection string is never shown.
    Answer ask(Icon icon, const QString& text, Buttons buttons, Answer defaultAnswer,
               const QString& title = QStringLiteral("Orlenza"))
    {
        return present(icon, ConnectionString::mask(text), buttons, defaultAnswer,
                       ConnectionString::mask(title));
    }

    void error(const QString& text) { ask(Icon::Error, text, Buttons::Ok, Answer::Ok); }
    void inform(const QString& text) { ask(Icon::Information, text, Buttons::Ok, Answer::Ok); }
    // Removal questions: Yes, No and Cancel; only Yes goes on.
    bool confirm(const QString& text)
    {
        return ask(Icon::Question, text, Buttons::YesNoCancel, Answer::Yes) == Answer::Yes;
    }

protected:
    // Shows the box, its texts masked already, and waits for the answer.
    virtual Answer present(Icon icon, const QString& text, Buttons buttons, Answer defaultAnswer,
                           const QString& title) = 0;
};

class Shell
{
public:
    virtual ~Shell() = default;
    // A web page, a mailto: address, or a local file opened in its desktop program.
    virtual bool openUrl(const QUrl& url) = 0;
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // Empty when the user cancels.
    virtual QString saveFileName(const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    virtual QString openFileName(const QString& caption, const QString& directory,
                                 const QString& filter) = 0;
};

class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    virtual void showTopic(int context) = 0;
};

// The program's current printer: the page set-up chosen on it holds for the prints after.
class Printer
{
public:
    enum class Result { Printed, Cancelled, Failed };

    virtual ~Printer() = default;
    // The page set-up dialog; false when the user cancels it.
    virtual bool pageSetup() = 0;
    // The print dialog, then the picture on one page.
    virtual Result printPicture(const QImage& picture) = 0;
    // The print dialog, then plain text over as many pages as it takes.
    virtual Result printText(const QString& text) = 0;
};
