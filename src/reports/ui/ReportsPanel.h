#pragma once

#include "base/ui/Panel.h"

class Session;

// "View Reports": statistics and charts.
class ReportsPanel : public Panel
{
    Q_OBJECT
public:
    explicit ReportsPanel(Session& session, QWidget* parent = nullptr);

private:
    Session& m_session;
};
