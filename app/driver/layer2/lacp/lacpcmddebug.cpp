// LACP's debug facility: eleven module-wide categories, each with its own
// output handle, enabled by ENABLE LACP DEBUG and shown by SHOW DEBUG.
#include <array>
#include <cstdarg>
#include <cstring>

#include "lacpcmdint.h"
#include "lacpint.h"
#include "shell_cmd_debug.h"
#include "utlprint.h"

namespace {

struct categoryT {
    uint32_t handle;
    uint32_t enabled;
    uint32_t mask;
    const char *tag;
};

constexpr uint32_t CATEGORIES = LACP_DEBUG_CATEGORIES;
constexpr uint32_t OPTION_STRING_SIZE = 128;

std::array<categoryT, CATEGORIES> categories_f{{
    {0, 0, 0, "N"},
    {0, 0, LACP_DEBUG_OPT_PACKET, "P"},
    {0, 0, LACP_DEBUG_OPT_STATE, "S"},
    {0, 0, LACP_DEBUG_OPT_MSG, "M"},
    {0, 0, LACP_DEBUG_OPT_TRACE, "T"},
    {0, 0, LACP_DEBUG_OPT_DEV, "D"},
    {0, 0, LACP_DEBUG_OPT_PERSISTENT, ""},
    {0, 0, 0, ""},
    {0, 0, 0, ""},
    {0, 0, 0, ""},
    {0, 0, 0, ""},
}};

// The DEBUG keywords in the order their names are listed.
struct optionNameT {
    const char *name;
    uint32_t value;
};
constexpr optionNameT OPTION_NAMES[] = {
    {"ALL", LACP_DEBUG_OPT_ALL},     {"PACKET", LACP_DEBUG_OPT_PACKET}, {"STATE", LACP_DEBUG_OPT_STATE},
    {"MSG", LACP_DEBUG_OPT_MSG},     {"TRACE", LACP_DEBUG_OPT_TRACE},   {"DEV", LACP_DEBUG_OPT_DEV},
    {"PERSISTENT", LACP_DEBUG_OPT_PERSISTENT},
};

// The SHOW DEBUG line of categories 1 to 6.
constexpr const char *SHOW_LINES[] = {"      packet\r\n", "      state\r\n",       "      message\r\n",
                                      "      trace\r\n",  "      development\r\n", "      persistent\r\n"};

}  // namespace

uint32_t lacpDebugEnabledGet(uint32_t category)
{
    return category < CATEGORIES && categories_f[category].enabled != 0 &&
                   categories_f[category].handle < LACP_HANDLE_SILENT
               ? 1
               : 0;
}

void lacpDebugPrint(uint32_t category, const char *format, ...)
{
    if (lacpDebugEnabledGet(category) == 0)
        return;
    const auto handle = static_cast<utlPrintHandleT>(categories_f[category].handle);
    utlPrint(handle, "\r\n%s ", categories_f[category].tag);
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(handle, format, arguments);
    va_end(arguments);
}

uint32_t lacpDebugHandleGet(uint32_t category)
{
    return category < CATEGORIES ? categories_f[category].handle : 0;
}

uint32_t lacpCmdDebugStringGenerate(uint32_t mask, char *buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    buffer[0] = '\0';
    uint32_t used = 0;
    for (const optionNameT &option : OPTION_NAMES) {
        if ((option.value & mask) != option.value)
            continue;
        if (mask == LACP_DEBUG_OPT_ALL && option.value != LACP_DEBUG_OPT_ALL)
            continue;
        const uint32_t separator = used == 0 ? 0 : 1;
        const uint32_t length = static_cast<uint32_t>(std::strlen(option.name));
        if (used + separator + length + 1 > size)
            return 0;
        if (separator != 0)
            buffer[used++] = ',';
        std::memcpy(buffer + used, option.name, length + 1);
        used += length;
    }
    return 1;
}

uint32_t lacpDebugEnable(uint32_t handle, uint32_t mask)
{
    char options[OPTION_STRING_SIZE];
    if (lacpCmdDebugStringGenerate(mask, options, sizeof options) != 0)
        lacpDebugPrint(LACP_DEBUG_DEV, "\r\nEnabling LACP Debugging = %s\r\n", options);
    uint32_t count = 0;
    for (categoryT &category : categories_f) {
        if ((category.mask & mask) == 0)
            continue;
        category.enabled = 1;
        category.handle = handle;
        ++count;
    }
    return count;
}

uint32_t lacpDebugDisable(uint32_t mask)
{
    char options[OPTION_STRING_SIZE];
    if (lacpCmdDebugStringGenerate(mask, options, sizeof options) != 0)
        lacpDebugPrint(LACP_DEBUG_DEV, "\r\nDisabling LACP Debugging = %s\r\n", options);
    // ALL names the three protocol options but switches off every category.
    if (mask == LACP_DEBUG_OPT_ALL)
        mask = ~0u;
    uint32_t count = 0;
    for (categoryT &category : categories_f) {
        if (category.enabled == 0 || (category.mask & ~mask) != 0)
            continue;
        category.enabled = 0;
        category.handle = 0;
        ++count;
    }
    return count;
}

void lacpDebugDisableAll()
{
    lacpDebugDisable(LACP_DEBUG_OPT_ALL);
}

uint32_t lacpDebugShow(uint32_t out)
{
    bool any = false;
    for (const categoryT &category : categories_f)
        any = any || category.enabled != 0;
    if (!any)
        return 0;
    const auto handle = static_cast<utlPrintHandleT>(out);
    utlPrint(handle, "\r\n  LACP\r\n");
    utlPrint(handle, "  %r\r\n", '-', 76);
    utlPrint(handle, "    LACP Debug Options:\r\n");
    for (uint32_t category = LACP_DEBUG_PACKET; category <= LACP_DEBUG_PERSISTENT; ++category)
        if (categories_f[category].enabled != 0)
            utlPrint(handle, "%s", SHOW_LINES[category - LACP_DEBUG_PACKET]);
    return 1;
}

void lacpDebugInitialise()
{
    if (categories_f[LACP_DEBUG_PERSISTENT].enabled == 0)
        for (categoryT &category : categories_f) {
            category.enabled = 0;
            category.handle = 0;
        }
    shellDebugModuleRegister(LACP_MODULE_ID, lacpDebugDisableAll, lacpDebugShow, "DIS LACP DEB=ALL");
}
