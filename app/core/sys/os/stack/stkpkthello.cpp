// Hello packets: sending the interface's Hello and processing a received
// one (new neighbours, two-way, the DM and BDM declarations).
#include <cstring>

#include "log.h"
#include "stkint.h"
#include "stkpktint.h"
#include "tty.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t LOG_TYPE_STACK = 69;

void usedHostId_f(uint32_t hostId)
{
    if (stkMain_g.duplicateHostLogged != 0)
        return;
    stkMain_g.duplicateHostLogged = 1;
    logMessageGenerate("stkpkt", __LINE__, STK_MODULE_ID, LOG_TYPE_STACK, 1, 5, "", 0, 0,
                       "Stacking host attempted to join stack with used host id:%u", hostId);
    ttyMessageAllSessions(utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, STK_MODULE_ID, STK_MSG_HOST_ID_USED), hostId);
}

}  // namespace

void stkPktSendHello(uintptr_t argument)
{
    auto *interface = reinterpret_cast<stkInterfaceT *>(argument);
    if (interface == nullptr || interface->magic != STK_MAGIC_INTERFACE)
        return;
    stkPktT packet;
    uint8_t *b = packet.bytes;
    std::memset(b, 0, STK_HELLO_FIXED);
    stkPktPut16(b + 24, interface->helloInterval);
    b[26] = 0;
    b[27] = static_cast<uint8_t>(interface->priority);
    stkPktPut32(b + 28, interface->deadInterval);
    stkPktPut32(b + 32, interface->dm);
    stkPktPut32(b + 36, interface->bdm);
    uint32_t length = STK_HELLO_FIXED;
    for (const stkNeighbourT *neighbour : interface->neighbours) {
        if (neighbour->state < STK_NBR_INIT || length + 4 >= STK_HELLO_MAX)
            continue;
        stkPktPut32(b + length, neighbour->hostId);
        length += 4;
    }
    packet.length = length;
    if (stkPktSendPacket(&packet, interface, STK_PKT_HELLO, nullptr)) {
        stkUtilCounterIncrement(STK_CNT_TX_HELLO);
        stkMain_g.packetsSinceHello = 0;
    } else {
        stkUtilCounterIncrement(STK_CNT_TX_FAIL);
    }
    stkTimerStart(&interface->helloTimer, interface->helloInterval * 10);
}

bool stkPktProcessHello(stkInterfaceT *interface, const stkPktT *packet, const uint8_t *srcMac)
{
    constexpr const char *FN = "stkPktProcessHello";
    const uint8_t *b = packet->bytes;
    const uint32_t helloInterval = stkPktGet16(b + 24);
    const uint32_t options = b[26];
    const uint32_t priority = b[27];
    const uint32_t deadInterval = stkPktGet32(b + 28);
    const uint32_t dm = stkPktGet32(b + 32);
    const uint32_t bdm = stkPktGet32(b + 36);
    const uint32_t sender = stkPktGet32(b + 4);
    if (helloInterval != interface->helloInterval || deadInterval != interface->deadInterval || options != 0) {
        stkUtilError(FN, "bad header timing %x", reinterpret_cast<uintptr_t>(packet), 8);
        return false;
    }
    if (sender == interface->ownHostId) {
        usedHostId_f(sender);
        return false;
    }
    stkNeighbourT *neighbour = stkPktNeighbourFind(interface, sender);
    if (neighbour == nullptr) {
        stkUtilTrace(FN, "nbrPt NOT found");
        neighbour = stkNeighbourAdd(sender, priority, interface);
        if (neighbour == nullptr)
            return true;
        stkTranUpdateNbrInfo(interface, neighbour, srcMac);
        stkUtilTrace(FN, "add new neighbour %x", reinterpret_cast<uintptr_t>(neighbour), 8);
        return true;
    }
    if (srcMac != nullptr && std::memcmp(neighbour->mac, srcMac, 6) != 0) {
        stkUtilTrace(FN, "calling stkTranUpdateNbrInfo for nbr hostid: %u", sender);
        stkTranUpdateNbrInfo(interface, neighbour, srcMac);
    }
    bool listed = false;
    for (uint32_t at = STK_HELLO_FIXED; at + 4 <= packet->length; at += 4)
        listed = listed || stkPktGet32(b + at) == interface->ownHostId;
    stkNbrEvent(neighbour, STK_NBR_EV_HELLO);
    if (!listed) {
        stkNbrEvent(neighbour, STK_NBR_EV_ONEWAY);
        neighbour->priority = priority;
        neighbour->declaredDm = dm;
        neighbour->declaredBdm = bdm;
        stkUtilInfo(FN, "new neighbour listed, device id:%u", sender);
        return true;
    }
    stkNbrEvent(neighbour, STK_NBR_EV_TWOWAY);
    if (neighbour->priority != priority)
        stkScheduleInterfaceEvent(interface, STK_IF_EV_NBR_CHANGE);
    neighbour->priority = priority;
    const bool waiting = interface->state == STK_IF_WAITING;
    if (dm == sender && bdm == 0 && waiting)
        stkScheduleInterfaceEvent(interface, STK_IF_EV_BACKUP_SEEN);
    else if ((dm == sender) != (neighbour->declaredDm == sender))
        stkScheduleInterfaceEvent(interface, STK_IF_EV_NBR_CHANGE);
    neighbour->declaredDm = dm;
    if (bdm == sender && waiting)
        stkScheduleInterfaceEvent(interface, STK_IF_EV_BACKUP_SEEN);
    else if ((bdm == sender) != (neighbour->declaredBdm == sender))
        stkScheduleInterfaceEvent(interface, STK_IF_EV_NBR_CHANGE);
    neighbour->declaredBdm = bdm;
    return true;
}
