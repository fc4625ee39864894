// The GUI side of a successful SET INSTALL with GUI: the running install's
// resource file becomes the GUI's, an enabled GUI loads it at once, and the
// change is logged.
#include "gui.h"
#include "guirez.h"
#include "log.h"
#include "shell_cmd_install_int.h"
#include "utlmsg.h"

namespace {

constexpr char LOG_SOURCE[] = "shell_cmd_install";
constexpr uint32_t LOG_TYPE_GUI = 57;
constexpr uint32_t LOG_SUBTYPE_RESOURCE = 1;
constexpr uint32_t LOG_SEVERITY = 3;
constexpr char LOG_SET[] = "GUI resource file set to %s for the %s install.";
constexpr char LOG_UNSET[] = "GUI resource file unset for the %s install.";

// Reloads an enabled GUI with the new file (checked before the install
// named it); a named file's outcome becomes an "installed" event (an empty
// name only unloads).
void guiLoad_f(uint32_t handle, uint32_t install, const char *name, bool named)
{
    // A page being built reads the tables the reload frees.
    guiCmdWaitIdle();
    const uint32_t status = guiResourceFileReload(0);
    guiCmdDone();
    if (!named)
        return;
    const uint32_t number = status != GUI_RESOURCE_OK ? guiResourceErrorMsgGet(status) : 0;
    if (number != 0)
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, GUI_MODULE_ID, number), name);
    installEventAdd(installEventMake(install, INSTALL_FILE_GUI, status == GUI_RESOURCE_OK, true));
}

}  // namespace

void installGuiApply(uint32_t handle, uint32_t install, const char *name)
{
    const bool named = name != nullptr && name[0] != '\0';
    if (install == installSourceGet()->runningKindGet()) {
        guiResourceFileNameSet(named ? name : "");
        if (guiIsEnabled())
            guiLoad_f(handle, install, name, named);
    }
    if (named)
        logMessageGenerate(LOG_SOURCE, __LINE__, GUI_MODULE_ID, LOG_TYPE_GUI, LOG_SUBTYPE_RESOURCE, LOG_SEVERITY, "", 0,
                           0, LOG_SET, name, installKindText(install));
    else
        logMessageGenerate(LOG_SOURCE, __LINE__, GUI_MODULE_ID, LOG_TYPE_GUI, LOG_SUBTYPE_RESOURCE, LOG_SEVERITY, "", 0,
                           0, LOG_UNSET, installKindText(install));
}
