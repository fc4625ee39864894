// The page engine's HTTP hand-off while the GUI has no page engine: every
// request is left to the server's file store, and a closed connection has
// nothing queued to drop. The access rule for pages and files of Manager
// privilege is the one the page engine and the file store share.
#include "gui.h"
#include "mono_app_main.h"
#include "user.h"

uint32_t guiHandleHttpRequest(httpRequestT *, httpResponseT **response)
{
    if (response != nullptr)
        *response = nullptr;
    return GUI_HTTP_NOT_AVAILABLE;
}

void guiHandleConnectionClosed(httpServerSessionT *) {}

uint32_t guiFileAccessAllowed(uint32_t privilege)
{
    if (privilege == USER_CLASS_SECURITY_OFFICER)
        return 1;
    return privilege == USER_CLASS_MANAGER && monoAppSecurityMode_g == 0 ? 1 : 0;
}
