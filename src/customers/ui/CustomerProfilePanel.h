#pragma once

#include "app/ui/Panel.h"

class Session;

// "Customer Profile": one customer's details.
class CustomerProfilePanel : public Panel
{
    Q_OBJECT
public:
    explicit CustomerProfilePanel(Session& session, QWidget* parent = nullptr);

private:
    Session& m_session;
};
