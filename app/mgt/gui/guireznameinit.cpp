// The resource file name chosen at module start: the one the install
// records give for the install the unit runs.
#include <array>
#include <cstring>

#include "gui.h"
#include "guirezint.h"
#include "shell_cmd_install.h"
#include "shim_nvs.h"

uint32_t guiResourceTemporaryNameClear()
{
    smsInstallInfoT request{};
    request.firstWord = INSTALL_FLAG_GUI;
    uint32_t detail = 0;
    return installSourceGet()->infoSet(SMS_INSTALL_TEMPORARY, &request, &detail) == SMS_STATUS_SUCCESS ? 1 : 0;
}

uint32_t guiResourceNameInit()
{
    guiResourceFileClose();
    // By install as the commands number them: 0 unknown, then temporary,
    // preferred and fallback.
    std::array<std::array<char, SMS_FILE_NAME_SIZE>, 4> names{};
    const installSourceT *source = installSourceGet();
    for (uint32_t install = INSTALL_TEMPORARY; install <= INSTALL_FALLBACK; ++install) {
        smsInstallInfoT record{};
        if (source->infoGet(install - 1, &record) == SMS_STATUS_SUCCESS)
            std::memcpy(names[install].data(), record.guiFileName, SMS_FILE_NAME_SIZE - 1);
    }
    uint32_t running = source->runningKindGet();
    if (running > INSTALL_FALLBACK)
        running = INSTALL_NONE;
    guiRezConfiguredNameSet(names[running].data());
    if (running != INSTALL_TEMPORARY)
        return 0;
    // A temporary install runs once: its name goes now where NVS keeps the
    // records, else on the GUI thread's first run.
    if (nvsIsPresent()) {
        guiResourceTemporaryNameClear();
        return 0;
    }
    return 1;
}
