// What the TTY commands share: the privilege test and the names of the
// prompt modes.
#include <array>

#include "cmd.h"
#include "tty.h"
#include "tty_cmd.h"
#include "utlcmd.h"

namespace {

// Modes 7 and 8 are the two questions of a password change.
const std::array<const char *, 9> promptModeNames_f = {
    "default", "off", "string", "login", "password", "confirm", "encapsulation", "password", "password",
};

}  // namespace

bool ttyCmdManager(const cmdContextT *context) { return (context->privilege & UTL_CMD_LEVEL_MASK) != 0; }

const char *ttyCmdPromptModeName(uint32_t mode)
{
    return mode < promptModeNames_f.size() ? promptModeNames_f[mode] : promptModeNames_f[TTY_PROMPT_USER];
}
