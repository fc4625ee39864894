// The switch displays of this image: the forwarding database, the CPU
// port's counters per instance, and the per-port blocks and counters the
// chip layer prints.
#include <cstring>

#include "swicmd.h"
#include "swiportop.h"
#include "swmxmain.h"
#include "swmxshowfdb.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_NOT_EXIST = 259;
constexpr uint32_t MSG_NO_ALL = 427;
constexpr int32_t RULE = 75;
constexpr int32_t COUNT_WIDTH = 10;  // the CPU counters are right-aligned in ten columns

utlPrintHandleT handle_f(const cmdContextT *context) { return static_cast<utlPrintHandleT>(context->handle); }

void rule_f(utlPrintHandleT handle) { utlPrint(handle, "%r\r\n", '-', RULE); }

void cpuCounters_f(utlPrintHandleT handle, const switchInstanceT *instance)
{
    const uint32_t *c = instance->cpuPortMib != nullptr ? instance->cpuPortMib->counter
                                                         : instance->cpuPortMibRecord.counter;
    utlPrint(handle, "Packet DMA counters:\r\n\n");
    utlPrint(handle, " Receive:%rTransmit:\r\n", ' ', 31);
    utlPrint(handle, "  Packets%r%U     Packets%r%U\r\n", ' ', 17, c[5], COUNT_WIDTH, ' ', 17, c[0], COUNT_WIDTH);
    utlPrint(handle, "  Discards%r%U     Discards%r%U\r\n", ' ', 16, c[6], COUNT_WIDTH, ' ', 16, c[1], COUNT_WIDTH);
    utlPrint(handle, "  TooFewBuffers           %U     Aborts%r%U\r\n", c[7], COUNT_WIDTH, ' ', 18, c[2], COUNT_WIDTH);
    utlPrint(handle, "  DescriptorsExhausteds   %U     DescriptorAreaFilleds   %U\r\n", c[8], COUNT_WIDTH, c[3], COUNT_WIDTH);
    utlPrint(handle, "  QueueLength             %U     QueueLength             %U\r\n\n", c[9], COUNT_WIDTH, c[4], COUNT_WIDTH);
    utlPrint(handle, "PCI bus counters:\r\n");
    utlPrint(handle, "  ParityErrors            %U     ErrorChannel            %U\r\n", c[11], COUNT_WIDTH, c[13], COUNT_WIDTH);
    utlPrint(handle, "  FatalErrors             %U     ErrorResets             %U\r\n", c[12], COUNT_WIDTH, c[14], COUNT_WIDTH);
    if (instance->chipKind == SWITCH_CHIP_KIND_2) {
        utlPrint(handle, "  MasterParityErrors      %U     DetectedParityErrors    %U\r\n", c[15], COUNT_WIDTH, c[16], COUNT_WIDTH);
        utlPrint(handle, "  SignalledTargetAborts   %U     ReceivedTargetAborts    %U\r\n", c[17], COUNT_WIDTH, c[18], COUNT_WIDTH);
        utlPrint(handle, "  ReceivedMasterAborts    %U\r\n", c[19], COUNT_WIDTH);
    }
    utlPrint(handle, "\r\n");
    utlPrint(handle, "General counters:\r\n");
    utlPrint(handle, "  Resets%r%U\r\n", ' ', 18, c[10], COUNT_WIDTH);
}

// The port blocks of SHOW SWITCH PORT under a title; counters picks slot 47.
int32_t portBlocks_f(const cmdContextT *context, const char *title, bool counters)
{
    const utlPrintHandleT handle = handle_f(context);
    const bool every = !switchCmdValued(SWITCH_P_PORT);
    utlPrint(handle, "%s", title);
    rule_f(handle);
    bool first = true;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_WITH_40000, &cursor, &port) != 0) {
        if (!every && switchPortMapIsMember(&switchCmd_g.portMap, port) == 0)
            continue;
        switchPortT *record = switchPortGet(port);
        switchInstanceT *instance = record != nullptr ? record->switchInstPt : nullptr;
        if (instance == nullptr)
            continue;
        if (!first)
            utlPrint(handle, "\r\n");
        first = false;
        if (counters && instance->rtn.portShowCounters != nullptr)
            instance->rtn.portShowCounters(instance, record, context->handle);
        else if (!counters && instance->rtn.portShowPort != nullptr)
            instance->rtn.portShowPort(instance, record, context->handle);
    }
    rule_f(handle);
    return 1;
}

}  // namespace

bool switchCmdInstanceValid(uint32_t index)
{
    return index <= switchLastInstIndex_g && index < SWITCH_INST_MAX && switchInstTable_g[index] != nullptr;
}

uint32_t switchCmdInstanceCount()
{
    uint32_t count = 0;
    for (const switchInstanceT *instance : switchInstTable_g)
        count += instance != nullptr ? 1 : 0;
    return count;
}

int32_t switchCmdShowFdb(cmdContextT *context, const utlCmdRecordT *)
{
    const bool vlanGiven = switchCmdValued(SWITCH_P_VLAN);
    if (vlanGiven) {
        if (switchCmd_g.vlanByNumber == 0 && strcasecmp(switchCmd_g.vlanName, "ALL") == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_ALL, "VLAN");
            return 0;
        }
        vlanKeyT key{};
        std::strncpy(key.name, switchCmd_g.vlanName, sizeof key.name - 1);
        key.vid = switchCmd_g.vid;
        if (vlanExists(&key) == 0) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "VLAN");
            return 0;
        }
    }
    swmxFdbFilterT filter{};
    switchPortMapCopy(&switchCmd_g.portMap, &filter.portMap);
    filter.usePortMap = switchCmdValued(SWITCH_P_PORT);
    filter.vid = switchCmd_g.vid;
    filter.useVlan = vlanGiven;
    std::memcpy(filter.mac, switchCmd_g.mac, sizeof filter.mac);
    filter.useMac = switchCmdValued(SWITCH_P_ADDRESS);
    filter.status = static_cast<uint8_t>(switchCmd_g.value[SWITCH_P_STATUS]);
    filter.useStatus = switchCmdValued(SWITCH_P_STATUS);
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance != nullptr && instance->chipKind == SWITCH_CHIP_KIND_6) {
            swmxShowFdbSWTable(instance, handle_f(context), filter);
            break;
        }
    }
    return 1;
}

int32_t switchCmdShowCounter(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT handle = handle_f(context);
    uint32_t first = 0;
    uint32_t last = switchLastInstIndex_g;
    if (switchCmdValued(SWITCH_P_INSTANCE)) {
        first = last = switchCmd_g.value[SWITCH_P_INSTANCE];
        if (!switchCmdInstanceValid(first)) {
            switchCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_EXIST, "INSTANCE");
            return 0;
        }
    }
    utlPrint(handle, "\r\nSwitch Counters\r\n");
    for (uint32_t index = first; index <= last; ++index) {
        if (!switchCmdInstanceValid(index))
            continue;
        switchInstanceT *instance = switchInstTable_g[index];
        rule_f(handle);
        utlPrint(handle, "Switch instance:        %u\r\n\n", index);
        cpuCounters_f(handle, instance);
        if (instance->chipKind == SWITCH_CHIP_KIND_6)
            swmxShowDeviceCounters(handle, instance, switchCmd_g.counter, 1);
    }
    rule_f(handle);
    return 1;
}

int32_t switchCmdShowPort(cmdContextT *context, const utlCmdRecordT *)
{
    return portBlocks_f(context, "\r\n Switch Port Information\r\n", false);
}

int32_t switchCmdShowPortCounter(cmdContextT *context, const utlCmdRecordT *)
{
    return portBlocks_f(context, "\r\n Switch Port Counters\r\n", true);
}

int32_t switchCmdShowPortIntrusion(cmdContextT *context, const utlCmdRecordT *)
{
    const utlPrintHandleT handle = handle_f(context);
    const bool every = !switchCmdValued(SWITCH_P_PORT);
    utlPrint(handle, "\r\n Switch Port Information\r\n");
    rule_f(handle);
    bool first = true;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (!every && switchPortMapIsMember(&switchCmd_g.portMap, port) == 0)
            continue;
        if (!first)
            utlPrint(handle, "\r\n");
        first = false;
        switchPortIntrusionShow(context->handle, port);
    }
    rule_f(handle);
    return 1;
}
