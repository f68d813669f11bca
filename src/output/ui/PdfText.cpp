/*
 * Turns plain text into PDF bytes held in memory. A QPdfWriter draws into a QBuffer, and a
 * QTextDocument in the system's fixed-width font lays out the text and paginates it onto the
 * writer's page layout.
 */
#include "output/ui/PdfText.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

QByteArray textAsPdf(const QString& text, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and document live in this scope, so both are gone before buffer.data() is
        // read.
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Orlenza"));
        // The page is Letter where the locale uses the US imperial system and A4 elsewhere, with
        // 20 mm margins on every side.
        const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
        writer.setPageLayout(QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                                         QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        QTextDocument document;
        // The reports line their columns up with blanks, as in the text editor.
        document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        document.setPlainText(text);
        document.print(&writer);
    }
    return buffer.data();
}
