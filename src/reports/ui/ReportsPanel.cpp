#include "reports/ui/ReportsPanel.h"

ReportsPanel::ReportsPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picReports"), QStringLiteral("View Reports"), 7, parent),
      m_session(session)
{
}
