#pragma once

#include <QDialog>
#include <functional>

class QTimer;

// Shown while the main window loads behind it; closes after 1.5 s, on a click or on a key.
class frmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit frmSplash(std::function<void()> loadMainWindow, QWidget* parent = nullptr);
    // Shows the splash and waits until it closes.
    void run();
    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_load;
    QTimer* m_timer1;
    QTimer* m_timer2;
    bool m_closed = false;
};
