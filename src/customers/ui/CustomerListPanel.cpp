#include "customers/ui/CustomerListPanel.h"

CustomerListPanel::CustomerListPanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picViewCustomers"), QStringLiteral("View Customers"), 6, parent),
      m_session(session)
{
}
