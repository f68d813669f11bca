#include "app/ui/Main.h"
#include "app/core/Session.h"
#include "app/ui/OrlenzaApplication.h"

int main(int argc, char* argv[])
{
    OrlenzaApplication app(argc, argv);
    Session session;
    app.setSession(&session);
    const int code = Main(session);
    app.setSession(nullptr);
    return code;
}
