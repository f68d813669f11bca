#pragma once

#include "base/core/Session.h"

#include <QMessageBox>

class QWidget;

// The real desktop behind every seam not yet filled: message boxes, file dialogs, the shell,
// the help window, the printer.
void installDesktopSeams(Session& session);

class MessageBoxPrompter : public Prompter
{
protected:
    Answer present(Icon icon, const QString& text, Buttons buttons, Answer defaultAnswer,
                   const QString& title) override;
};
