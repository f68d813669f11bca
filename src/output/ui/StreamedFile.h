#pragma once

#include "output/core/OutputFile.h"

#include <QString>

class QWidget;
class Session;

// Writes a file whose text comes a piece at a time, with a progress box and its Cancel: the
// target is checked first, and it is replaced only when the whole text is on the disk. A
// cancel or any failure leaves the old file as it was; a failure is told with the file's name
// and the reason. `what` names what is read ("customers"), for a failure to read it.
void writeStreamed(Session& session, QWidget* parent, const QString& path, const QString& what,
                   const OutputFile::ComposeInPieces& compose);
