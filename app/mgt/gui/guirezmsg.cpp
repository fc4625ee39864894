// The GUI module's numbered messages and the message of each resource
// status.
#include <array>

#include "gui.h"
#include "guirez.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MESSAGE_COUNT = GUI_MSG_LAST - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, MESSAGE_COUNT> messages_f = {
    /* 0x100 */ "",
    /* 0x101 */ "Resource File Error",
    /* 0x102 */ "Page '%s' has no variables",
    /* 0x103 */ "Page '%s' not found",
    /* 0x104 */ "No pages found",
    /* 0x105 */ "Value '%s' too long for variable '%s'. Max. length %u",
    /* 0x106 */ "Variable '%s' not found",
    /* 0x107 */ "Variable '%s' is a LIST or FILE type",
    /* 0x108 */ "No global variables found",
    /* 0x109 */ "No files found",
    /* 0x10A */ "No elements found",
    /* 0x10B */ "Model checking enabled",
    /* 0x10C */ "Model checking disabled",
    /* 0x10D */ "No resource file in flash",
    /* 0x10E */ "Error reading config.gui file",
    /* 0x10F */ "Mismatched variables between config.gui file and GUI",
    /* 0x110 */ "Specified resource file not found",
    /* 0x111 */ "Resource file read error",
    /* 0x112 */ "Resource file checksum is invalid",
    /* 0x113 */ "Resource file header info does not match file name",
    /* 0x114 */ "Resource file is incompatible with this model",
    /* 0x115 */ "Resource file is incompatible with this software release",
    /* 0x116 */ "No MAIN page found in the resource file",
    /* 0x117 */ "Invalid resource file name",
    /* 0x118 */ "No action taken as the GUI module is currently disabled",
    /* 0x119 */ "No resource file specified",
    /* 0x11A */ "Error storing resource file information in %s",
    /* 0x11B */ "The available memory on the device is low.",
};

// The message of each resource status 1 to 9.
constexpr std::array<uint32_t, 10> statusMessages_f = {0,     0x110, 0x111, 0x113, 0x112,
                                                       0x114, 0x115, 0x116, 0x118, 0x119};

}  // namespace

void guiResourceMessagesInstall()
{
    utlMsgModuleTableSet(GUI_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

uint32_t guiResourceErrorMsgGet(uint32_t status)
{
    return status >= GUI_RESOURCE_NOT_FOUND && status <= GUI_RESOURCE_NO_NAME ? statusMessages_f[status] : 0;
}

const char *guiResourceErrorText(uint32_t status)
{
    const uint32_t number = guiResourceErrorMsgGet(status);
    return number != 0 ? messages_f[number - UTL_MSG_MODULE_BASE] : "";
}
