#pragma once

#include <QPlainTextEdit>

// A several-line text box whose length limit applies to what the user types, pastes or drops.
// Text the program puts in is shown whole, so a stored text longer than the limit is neither
// cut nor rewritten; the user may shorten it but not make it longer.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    int maxLength() const { return m_maxLength; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    template <typename Edit> void limited(Edit edit);
    int length() const;

    int m_maxLength;
};
