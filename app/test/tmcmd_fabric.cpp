// SET TEST FABRIC: the chip layer's fabric and packet-processor self test
// over the chosen side.
#include "cmd.h"
#include "swmxtest.h"
#include "tmcmd.h"

namespace {

constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_SUCCESS_f = 3;

}  // namespace

int32_t tmCmdSetFabric(cmdContextT *context, const utlCmdRecordT *)
{
    const tmCmdParamsT *params = tmCmdParams(context);
    if (params->seen[TM_P_FABRIC] == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "FABRIC");
        return 0;
    }
    // A failed self test fails the command without a message of its own.
    if (vekAppFabricSelfTest(params->fabric) != 0)
        return 0;
    tmCmdMessage(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}
