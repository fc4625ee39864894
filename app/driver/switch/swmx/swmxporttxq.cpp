// A port's egress queues stopped and flushed, or started again, as a
// queue's shaper is reprogrammed on a 10-gigabit device.
#include "swmxmain.h"
#include "swmxport.h"
#include "switchkit_egress.h"
#include "switrace.h"

namespace {

constexpr int32_t NOT_THIS_DEVICE = 2;

}  // namespace

int32_t swmxPortTxQueueEnableAll(swmxDynT *mxDynPt, const switchPortT *portRecord, uint32_t enable)
{
    if (mxDynPt == nullptr || portRecord == nullptr) {
        switchTraceError("swmxPortTxQueueEnable - line %u, Invalid port or switch instance\r\n", __LINE__);
        return SWITCH_ERR_NO_PORT;
    }
    if (swmxPortIs10GDevicePort(mxDynPt) == 0)
        return NOT_THIS_DEVICE;
    const uint32_t lport = swmxPortWord(mxDynPt, portRecord->portOnDevice);
    const char *verb = enable != 0 ? "ENABLE" : "DISABLE";
    bool failed = false;
    for (uint32_t queue = 0; queue < SWITCHKIT_EGRESS_QUEUES; ++queue) {
        if (portRecord->egressQueueEnable[queue] == 0)
            continue;
        // The kit's one call sets both the queue's enqueueing and its transmission.
        if (gtTxPortQueueTxEnable(lport, static_cast<uint8_t>(queue), enable) != GT_OK) {
            switchTraceError("swmxPortTxQueueEnableAll - Failed to %s queue transmission on port %P queue %u", verb,
                             portRecord->displayNum, queue);
            failed = true;
        }
    }
    if (enable == 0 && gtTxPortQueuesFlush(lport) != GT_OK) {
        switchTraceError("swmxPortTxQueueEnableAll - Failed to flush queues on port %P\r\n", portRecord->displayNum);
        failed = true;
    }
    return failed ? SWITCH_ERR_GENERAL : SWITCH_OK;
}
