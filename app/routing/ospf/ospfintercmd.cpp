// RESET OSPF SPF [DEBUG]: a full route calculation two seconds from now;
// with DEBUG that calculation prints its progress on the command's output.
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
