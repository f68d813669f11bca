#pragma once

#include "app/ui/Panel.h"

class Session;

// "View Customers": every customer but the placeholder, with the total.
class CustomerListPanel : public Panel
{
    Q_OBJECT
public:
    explicit CustomerListPanel(Session& session, QWidget* parent = nullptr);

private:
    Session& m_session;
};
