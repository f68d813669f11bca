#pragma once

#include <QFrame>
#include <QPixmap>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// One screen of the main window: a centred title, the "?" help label, a framed area for the
// controls and a strip of buttons at its bottom.
class Panel : public QFrame
{
    Q_OBJECT
public:
    Panel(const QString& objectName, const QString& title, int helpContext,
          QWidget* parent = nullptr);

    QVBoxLayout* area() const { return m_area; }
    QHBoxLayout* buttonStrip() const { return m_buttons; }
    QFrame* frame() const { return m_frame; }
    QLabel* helpLabel() const { return m_help; }
    int helpContext() const { return m_helpContext; }

signals:
    void helpRequested(int context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFrame* m_frame;
    QVBoxLayout* m_area;
    QHBoxLayout* m_buttons;
    QLabel* m_help;
    int m_helpContext;
    QPixmap m_backTile;
};

// Colours shared by the screens.
namespace Colours
{
inline const QColor Window(82, 143, 204);
inline const QColor Frame(207, 218, 229);
inline const QColor OddRow(207, 218, 229);
inline const QColor EvenRow(255, 255, 255);
} // namespace Colours
