// The RADIUS module's initialiser and purge. The initialiser sets the
// settings' defaults, then the client's queues, free lists and timer
// queues (made with those timeouts) and the access manager's, the
// module's messages and its debug callbacks with the shell. The purge
// ends every outstanding request and frees every server; the settings and
// the access manager sessions stay.
#include "shell_cmd_debug.h"
#include "userradint.h"

void radiusInit()
{
    radiusSettings_g = {3, 6, 1, 0};
    radiusClientInit();
    radiusAMInit();
    radiusIdentifier_g = 0;
    radiusDebugDisableAll();
    radiusMessagesInstall();
    shellDebugModuleRegister(
        RADIUS_MODULE_ID, radiusDebugDisableAll,
        [](uint32_t handle) { return radiusDebugShow(static_cast<uint16_t>(handle)); }, "DISABLE RADIUS DEBUG=ALL");
    radiusDebugReleaseRegister();
}

void radiusPurge()
{
    radiusIdentifier_g = 0;
    radiusRequestsPurge();
    while (radiusServerT *server = radiusServerListNext(nullptr))
        radiusServerFree(server);
}
