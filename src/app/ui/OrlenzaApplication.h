#pragma once

#include <QApplication>

class Session;

// The program's application object: a database failure inside any event handler is reported
// to the user instead of ending the program.
class OrlenzaApplication : public QApplication
{
    Q_OBJECT
public:
    OrlenzaApplication(int& argc, char** argv);
    // Names and version, set before any application object so that the command line can
    // answer --version without one.
    static void setIdentity();
    void setSession(Session* session) { m_session = session; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& details);

    Session* m_session = nullptr;
};
