#include "customers/ui/CustomerProfilePanel.h"

CustomerProfilePanel::CustomerProfilePanel(Session& session, QWidget* parent)
    : Panel(QStringLiteral("picCustomerProfile"), QStringLiteral("Customer Profile"), 6, parent),
      m_session(session)
{
}
