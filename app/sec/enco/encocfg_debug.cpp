// The ENCO module's entry in the debug shell: the show of its option bits
// and the command that switches them all off.
#include "encocmd.h"
#include "encoint.h"
#include "shell_cmd_debug.h"

namespace {

struct optionT {
    const char *name;
    uint32_t bit;
};
// In the order the debug shell lists them.
constexpr optionT OPTIONS_f[] = {
    {"CHANNEL", ENCO_DEBUG_CHANNEL}, {"STACKDUMP", ENCO_DEBUG_STACKDUMP}, {"ENGINE", ENCO_DEBUG_ENGINE},
    {"PKT", ENCO_DEBUG_PKT},         {"TIMESTAMP", ENCO_DEBUG_TIMESTAMP},
};

}  // namespace

uint32_t encoDebugShow(uint32_t)
{
    if (encoDebug_g == 0)
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const optionT &option : OPTIONS_f)
        shellDebugShowItem(option.name, "ON", (encoDebug_g & option.bit) != 0 ? 1 : 0);
    return 1;
}

void encoDebugRegister() { shellDebugModuleRegister(ENCO_MODULE_ID, nullptr, encoDebugShow, "DIS ENC DEB=ALL"); }
