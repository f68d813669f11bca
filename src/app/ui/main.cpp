#include "app/ui/Main.h"
#include "app/ui/OrlenzaApplication.h"
#include "base/core/Session.h"

int main(int argc, char* argv[])
{
    OrlenzaApplication app(argc, argv);
    Session session;
    app.setSession(&session);
    const int code = Main(session);
    app.setSession(nullptr);
    return code;
}
