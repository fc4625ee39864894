// The ENCO module's part of the configuration script: only the settings
// that differ from the start-up values, each line as it is typed. Keys are
// not written: each lives in its own file.
#include "encocmd.h"
#include "encodh.h"
#include "encoint.h"
#include "encopred.h"
#include "encostac.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// The module stands once in the configuration order.
constexpr uint8_t PASS_ALL_f = 0;
constexpr uint8_t PASS_FIRST_f = 1;

}  // namespace

void encoConfigWrite(uint16_t handle, uint8_t pass)
{
    if (pass != PASS_ALL_f && pass != PASS_FIRST_f)
        return;
    printConfigHeaderModule(handle, ENCO_MODULE_ID);
    if (encoStacChannels_g != 0)
        utlPrint(handle, "set enco sw stacchannels=%u\r\n", encoStacChannels_g);
    if (encoPredChannels_g != 0)
        utlPrint(handle, "set enco sw predchannels=%u\r\n", encoPredChannels_g);
    if (encoCompStatistics_g != 0)
        utlPrint(handle, "enable enco compstatistics\r\n");
    if (encoDhPaddingGet() != 1)
        utlPrint(handle, "set enco dhpadding=off\r\n");
    const uint32_t priority = encoDhPriorityGet();
    if (priority != ENCO_THROTTLE_DH_HIGH)
        utlPrint(handle, "set enco dhpriority=%s\r\n", priority == ENCO_THROTTLE_DH_MEDIUM ? "medium" : "low");
}
