// The name of a device port as the chip displays show it.
#include <cstring>

#include "swmxmain.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t DROP_PORT = 62;
constexpr size_t NAME_WIDTH = 6;
char name_f[32];

}  // namespace

const char *swmxDevPortNameGet(const switchInstanceT *instance, uint32_t devicePort)
{
    if (devicePort == DROP_PORT)
        return "DROP  ";
    if (devicePort == SWMX_CPU_PORT)
        return "CPU   ";
    const absPortNumT port = devicePort < SWITCH_DEV_PORT_MAX ? instance->absPort[devicePort] : SWITCH_PORT_NONE;
    utlSnprint(name_f, sizeof name_f, "%P", switchPortGetDisplayNum(port));
    const size_t length = std::strlen(name_f);
    if (length > NAME_WIDTH) {
        std::strcpy(name_f, "**.***");
        return name_f;
    }
    std::memset(name_f + length, ' ', NAME_WIDTH - length);
    name_f[NAME_WIDTH] = '\0';
    return name_f;
}
