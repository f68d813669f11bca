#include "base/ui/LimitedTextEdit.h"

#include <QTextCursor>
#include <algorithm>

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), m_maxLength(maxLength)
{
}

int LimitedTextEdit::length() const
{
    // Every paragraph break counts as one character, as in toPlainText.
    return document()->characterCount() - 1;
}

template <typename Edit> void LimitedTextEdit::limited(Edit edit)
{
    const int before = length();
    edit();
    const int excess = length() - std::max(m_maxLength, before);
    if (excess <= 0)
        return;
    // What was just put in ends at the cursor; its tail goes, never half a surrogate pair.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    int start = std::max(0, end - excess);
    if (start > 0 && document()->characterAt(start).isLowSurrogate())
        --start;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event)
{
    limited([&] { QPlainTextEdit::keyPressEvent(event); });
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    limited([&] { QPlainTextEdit::inputMethodEvent(event); });
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    limited([&] { QPlainTextEdit::insertFromMimeData(source); });
}
