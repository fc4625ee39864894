// RESET OSPF SPF [DEBUG]: a full route calculation 2 seconds from now, its
// progress printed on the command's output when DEBUG is given.
#include "cmd.h"
#include "ospfcmd.h"
#include "ospfinter.h"
#include "ospfspf.h"
#include "utlmsg.h"

int32_t ospfCmdSpfReset(cmdContextT *context, const utlCmdRecordT *)
{
    ospfCmdPause();
    if (ospfCmdParamPresent(OSPF_CMD_P_SPF_DEBUG))
        ospfSpfDebugOutputSet(context->handle);
    ospfSpfSchedule();
    ospfCmdResume();
    ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_CMSG_SUCCESS);
    return 1;
}
