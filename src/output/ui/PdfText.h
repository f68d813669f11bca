#pragma once

#include <QByteArray>
#include <QString>

// Plain text laid out on pages as a PDF document, on the paper size usual where the user is.
QByteArray textAsPdf(const QString& text, const QString& title);
