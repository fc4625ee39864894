// The module's debugging: the packet dump of receive and transmit, the
// debug show, the debug timer; the MTU lines of the configuration and the
// module's numbered messages.
#include <array>
#include <cstdio>

#include "shell_cmd_debug.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "vlanint.h"

namespace {

constexpr uint32_t DUMP_BYTES_MAX = 72;

std::array<const char *, 1> texts_f{"Internal error: %s"};

}  // namespace

void vlanMsgTableInstall()
{
    utlMsgModuleTableSet(VLAN_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
}

void vlanInternalError(uint32_t out, const char *text)
{
    utlMsgPrint(out, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, VLAN_MODULE_ID, VLAN_MSG_INTERNAL_ERROR), text);
}

void vlanDebugPktDump(const vlanRecordT *vlan, const switchPktT *packet, uint32_t direction)
{
    const uint32_t out = vlan->debugOutput;
    utlPrint(out, "\r\nVLAN %u %s: ", vlan->vid, direction == 0 ? "Rx" : "Tx");
    const uint32_t bytes = packet->length < DUMP_BYTES_MAX ? packet->length : DUMP_BYTES_MAX;
    for (uint32_t i = 0; i < bytes; ++i) {
        if (i % 32 == 0)
            utlPrint(out, "\r\n    ");
        else if (i % 4 == 0)
            utlPrint(out, " ");
        utlPrint(out, "%x", packet->data[i], 2);
    }
    utlPrint(out, "\r\n");
}

uint32_t vlanDebugShow(uint32_t)
{
    uint32_t shown = 0;
    for (const vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        if (vlan->debugFlags == 0)
            continue;
        if (shown == 0)
            shellDebugShowStart("VLAN ID", "Options");
        char label[16];
        std::snprintf(label, sizeof(label), "%u", vlan->vid);
        shellDebugShowItem(label, "PKT", vlan->debugFlags & VLAN_DEBUG_PKT);
        shellDebugShowItem(label, "MISC", vlan->debugFlags & VLAN_DEBUG_MISC);
        shown = 1;
    }
    return shown;
}

void vlanDebugDisableAll() {}

void vlanDebugTimerExpired(uintptr_t argument)
{
    auto *vlan = reinterpret_cast<vlanRecordT *>(argument);
    vlan->debugFlags = 0;
    vlan->debugOutput = VLAN_CONSOLE;
}

void vlanMtuConfigWrite(uint32_t out)
{
    for (uint32_t vid = 0; vid < VLAN_VID_LIMIT; ++vid) {
        const vlanRecordT *vlan = vlanTable_g[vid];
        if (vlan != nullptr && vlan->ifEntry != nullptr && vlan->ifEntry->ifMtu != VLAN_MTU_DEFAULT)
            utlPrint(out, "set int=vlan%u mtu=%u\r\n", vid, vlan->ifEntry->ifMtu);
    }
}
