// The switch module's configuration output: the command lines that bring a
// freshly started switch back to the settings the commands made. Every line
// is one the SWITCH commands take back, with ports written as %P.
#include <cstring>
#include <strings.h>

#include "swicmd.h"
#include "swihwf.h"
#include "swiprim.h"
#include "swiint.h"
#include "swistatic.h"
#include "swistaticlist.h"
#include "swiportvlan.h"
#include "switrunk.h"
#include "utllist.h"
#include "swmxdevcmd.h"
#include "swmxqsp.h"
#include "utllayout.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t AGEING_DEFAULT = 300;
constexpr uint32_t LEARN_DELAY_DEFAULT_US = 4000;
constexpr uint32_t LEARN_DELAY_OFF = 0xFFFFFFFF;
constexpr uint32_t US_PER_MS = 1000;
constexpr uint16_t TPID_DEFAULT = 0x8100;
constexpr uint32_t TPID_DIGITS = 4;
constexpr uint8_t THRASH_LIMIT_DEFAULT = 10;
constexpr uint8_t BANDWIDTH_CLASS_DEFAULT = 1;
constexpr absPortNumT MIRROR_NONE = 255;
constexpr uint32_t VID_SLOTS = 4096;
constexpr uint8_t SEQUENCE_MODULE = 0;
constexpr uint8_t SEQUENCE_PRE_VLAN = 1;
constexpr uint8_t SEQUENCE_POST_VLAN = 2;
constexpr uint8_t SEQUENCE_POST_IP = 3;
constexpr uint8_t SEQUENCE_STACK_COPY = 4;
// Base boards that carry jumbo frames.
constexpr uint32_t JUMBO_BOARDS_LOW = 217;
constexpr uint32_t JUMBO_BOARDS_HIGH = 225;
constexpr uint32_t JUMBO_BOARDS[] = {255, 270, 271, 280};

bool jumboBoard_f()
{
    const uint32_t board = switchInstBoardType_g[0];
    if (board >= JUMBO_BOARDS_LOW && board <= JUMBO_BOARDS_HIGH)
        return true;
    for (const uint32_t allowed : JUMBO_BOARDS) {
        if (board == allowed)
            return true;
    }
    return false;
}

// The instances of the unit, active or dormant, in index order.
template <typename actionT>
void eachInstance_f(actionT action)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index] != nullptr ? switchInstTable_g[index]
                                                                        : switchInstDormant_g[index];
        if (instance != nullptr)
            action(instance);
    }
}

// The disabled ports whose LINK mode is linkMode, ports of dormant
// instances too; those taken down by storm protection or thrashing are not
// the operator's.
bool disabledPorts_f(uint32_t linkMode, switchPortMapT *map)
{
    switchPortMapClear(map);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record != nullptr && record->enabled == 0 && record->linkMode == linkMode &&
            swmxQspPortIsDisabled(port) == 0 && record->disabledByThrash == 0)
            switchPortMapAddPort(map, port);
    }
    return switchPortMapIsEmpty(map) == 0;
}

void disabledPortsLine_f(utlPrintHandleT handle, uint32_t linkMode, const char *tail)
{
    switchPortMapT map;
    if (!disabledPorts_f(linkMode, &map))
        return;
    char list[SWITCH_PORT_STRING_LIMIT];
    switchMakePortStringIncDormant(&map, list, sizeof list, SWITCH_SCOPE_PLAIN);
    utlPrint(handle, "disable switch port=%s%s\r\n", list, tail);
}

void ageing_f(utlPrintHandleT handle)
{
    if (switchSettings_g.ageingEnabled == 0)
        utlPrint(handle, "disable switch ageingtimer\r\n");
    if (switchSettings_g.ageingTime != AGEING_DEFAULT)
        utlPrint(handle, "set switch ageingtimer=%u\r\n", switchSettings_g.ageingTime);
    if (jumboBoard_f() && switchSettings_g.jumbo != 0)
        utlPrint(handle, "set switch jumbo=on\r\n");
}

void routeQueue_f(utlPrintHandleT handle)
{
    if (switchHwLearnDelay_g == LEARN_DELAY_OFF)
        utlPrint(handle, "set switch hwlearndelay=off\r\n");
    else if (switchHwLearnDelay_g != LEARN_DELAY_DEFAULT_US)
        utlPrint(handle, "set switch hwlearndelay=%u\r\n", switchHwLearnDelay_g / US_PER_MS);
    if (swmxRouteQueueLimitGet() != swmxRouteQueueDefaultGet())
        utlPrint(handle, "set switch hwrouteupdate=%u\r\n", swmxRouteQueueLimitGet());
}

// Hashing on layers 3 and 4 is on at start-up: a layer some instance has
// off is written once.
void hash_f(utlPrintHandleT handle)
{
    bool l3Off = false;
    bool l4Off = false;
    eachInstance_f([&](const switchInstanceT *instance) {
        l3Off = l3Off || instance->hashL3Disabled != 0;
        l4Off = l4Off || instance->hashL4Disabled != 0;
    });
    if (l3Off)
        utlPrint(handle, "disable switch hash=l3\r\n");
    if (l4Off)
        utlPrint(handle, "disable switch hash=l4\r\n");
}

void cpuAndLearning_f(utlPrintHandleT handle)
{
    if (switchSettings_g.cpuTxPriorityGiven != 0)
        utlPrint(handle, "set switch cputxpriority=%u\r\n", static_cast<uint32_t>(switchSettings_g.cpuTxPriority));
    if (switchSettings_g.cpuTxQueueGiven != 0)
        utlPrint(handle, "set switch cputxqueue=%u\r\n", static_cast<uint32_t>(switchSettings_g.cpuTxQueue));
    if (switchSettings_g.learningEnabled == 0)
        utlPrint(handle, "disable switch learning\r\n");
}

// The mirror port once for each port the instances hold; mirroring, which
// the command switches on every instance at once, only when all have it.
void mirror_f(utlPrintHandleT handle)
{
    absPortNumT written = MIRROR_NONE;
    bool everyEnabled = true;
    bool any = false;
    const uint32_t low = switchUnit_g.lowInstance;
    for (uint32_t n = 0; n < switchUnit_g.instanceCount && low + n < SWITCH_INST_MAX; ++n) {
        const uint32_t index = low + n;
        const switchInstanceT *instance = switchInstTable_g[index] != nullptr ? switchInstTable_g[index]
                                                                              : switchInstDormant_g[index];
        if (instance == nullptr)
            continue;
        any = true;
        everyEnabled = everyEnabled && instance->mirrorEnabled != 0;
        if (switchUnit_g.inUse == 0 && index != low)
            continue;
        if (instance->mirrorPort != MIRROR_NONE && instance->mirrorPort != written) {
            utlPrint(handle, "set switch mirror=%P\r\n", switchPortGetDisplayNum(instance->mirrorPort));
            written = instance->mirrorPort;
        }
    }
    if (any && everyEnabled)
        utlPrint(handle, "enable switch mirror\r\n");
}

void limits_f(utlPrintHandleT handle)
{
    bool dlfWritten = false;
    bool mcLimiting = false;
    eachInstance_f([&](const switchInstanceT *instance) {
        if (!dlfWritten && instance->rateLimitWord != 0) {
            utlPrint(handle, "set switch dlflimit=%u\r\n", instance->rateLimitWord);
            dlfWritten = true;
        }
        mcLimiting = mcLimiting || instance->rateLimitByte != 0;
    });
    if (mcLimiting)
        utlPrint(handle, "enable switch mclimiting\r\n");
}

// The settings made before the VLANs exist.
void partA_f(utlPrintHandleT handle, uint32_t output)
{
    ageing_f(handle);
    routeQueue_f(handle);
    hash_f(handle);
    cpuAndLearning_f(handle);
    mirror_f(handle);
    limits_f(handle);
    disabledPortsLine_f(handle, SWITCH_LINK_MODE_ENABLE, "");
    switchConfigEgressQueueLines(handle);
    disabledPortsLine_f(handle, SWITCH_LINK_MODE_DISABLE, " link=disable");
    if (switchSettings_g.stpForwarding != 0)
        utlPrint(handle, "enable switch stpforward\r\n");
    switchConfigPortLines(handle);
    eachInstance_f([output](switchInstanceT *instance) {
        if (instance->rtn.deviceMakeConfigCmds != nullptr)
            instance->rtn.deviceMakeConfigCmds(instance, output);
    });
    if (switchSettings_g.tpid != TPID_DEFAULT)
        utlPrint(handle, "set swi nestedtpid=0x%x\r\n", switchSettings_g.tpid, TPID_DIGITS);
    if (switchSettings_g.thrashLimit != THRASH_LIMIT_DEFAULT)
        utlPrint(handle, "set swi thrashl=%u\r\n", switchSettings_g.thrashLimit);
}

// The trunks in list order: the script makes them again in the same order,
// so that the next configuration is the same (last-first would reverse
// them at every save and boot).
void trunkLines_f(uint32_t output)
{
    if (switchTrunkList_g == nullptr)
        return;
    utlListIterT walk{};
    utlListIterInit(&walk, switchTrunkList_g);
    while (utlListIterValid(&walk)) {
        if (const auto *trunk = reinterpret_cast<const switchTrunkT *>(utlListIterNext(&walk)); trunk != nullptr)
            switchTrunkMakeConfigCmd(trunk, output);
    }
}

// The ports the administrator took out of each VLAN, in VLAN list order.
void vlanDisabledLines_f(utlPrintHandleT handle)
{
    static uint32_t vids[VID_SLOTS];
    const uint32_t count = vlanGetAllVids(vids);
    for (uint32_t i = 0; i < count && i < VID_SLOTS; ++i) {
        const switchPortMapT *map = switchVlanUserDisabledMapGet(vids[i]);
        if (map == nullptr || switchPortMapIsEmpty(map) != 0)
            continue;
        char list[SWITCH_PORT_STRING_LIMIT];
        switchMakePortString(map, list, sizeof list);
        utlPrint(handle, "disable switch port=%s vlan=%u\r\n", list, vids[i]);
    }
}

// The hardware filters, one line per classifier rule; the stacking copy
// takes the first filter only.
void hwFilterLines_f(utlPrintHandleT handle, uint8_t sequence)
{
    static constexpr struct {
        uint32_t bit;
        const char *keyword;
    } ACTIONS[] = {{SWITCH_HWF_FORWARD, "for"}, {SWITCH_HWF_DISCARD, "dis"}, {SWITCH_HWF_COPY, "cop"},
                   {SWITCH_HWF_SETL2QOS, "setl"}};
    uint32_t filter = 0;
    while (switchHwFilterNext(filter, &filter) != 0) {
        uint32_t rule = 0;
        switchHwFilterActionT action{};
        for (uint32_t n = 0; switchHwFilterEntryAction(filter, n, &rule, &action) != 0; ++n) {
            utlPrint(handle, "add switch hwf=%u class=%u ac=", filter, rule);
            const char *separator = "";
            for (const auto &name : ACTIONS) {
                if ((action.actions & name.bit) == 0)
                    continue;
                utlPrint(handle, "%s%s", separator, name.keyword);
                separator = ",";
            }
            if ((action.actions & SWITCH_HWF_SETL2QOS) != 0) {
                if (action.queue != 0)
                    utlPrint(handle, " l2qo=%u", action.queue);
                if (action.bandwidthClass != BANDWIDTH_CLASS_DEFAULT)
                    utlPrint(handle, " band=%u", action.bandwidthClass);
                if (action.priority != 0)
                    utlPrint(handle, " prio=%u", action.priority);
            }
            utlPrint(handle, "\r\n");
        }
        if (sequence == SEQUENCE_STACK_COPY)
            return;
    }
}

// The settings that need the VLANs: the ports' static filter entries, the
// trunks and the hardware filters.
void partB_f(utlPrintHandleT handle, uint32_t output, uint8_t sequence)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const switchPortT *record = switchPortGet(port);
        if (record == nullptr)
            continue;
        for (const switchStaticAddrT *entry = record->staticList; entry != nullptr; entry = entry->next) {
            if (entry->passThrough[0] == 0 || (entry->passThrough[1] == 0 && entry->counted == 0))
                continue;
            utlPrint(handle, "add switch fil ent=%u vlan=%u dest=%E po=%P ac=%s%s\r\n", entry->index, entry->vid,
                     entry->mac, record->displayNum, entry->kind == SWITCH_STATIC_DISCARD ? "discard" : "forward",
                     entry->counted != 0 ? " learn" : "");
        }
    }
    if (sequence != SEQUENCE_STACK_COPY)
        trunkLines_f(output);
    hwFilterLines_f(handle, sequence);
    vlanDisabledLines_f(handle);
}

// A line holds the text in any case.
bool holds_f(const char *line, const char *part)
{
    for (; *line != '\0'; ++line) {
        if (strncasecmp(line, part, std::strlen(part)) == 0)
            return true;
    }
    return false;
}

// The lines kept while the boot configuration named ports not there yet:
// those that need the VLANs (or a trunk or filter) after them, the others
// before; all for the module alone.
void storedCommands_f(utlPrintHandleT handle, uint8_t sequence)
{
    bool any = false;
    for (uint32_t n = 0; switchFailedPortCmdGet(n) != nullptr; ++n)
        any = any || holds_f(switchFailedPortCmdGet(n), " switch ");
    if (!any)
        return;
    printConfigHeader(handle, sequence == SEQUENCE_MODULE     ? "SWITCH swapped out"
                              : sequence == SEQUENCE_PRE_VLAN ? "SWITCH (pre-VLAN) swapped out"
                                                              : "SWITCH (post-VLAN) swapped out");
    for (uint32_t n = 0; const char *line = switchFailedPortCmdGet(n); ++n) {
        if (switchRestoreFailedPortCmd(line) == 0 || !holds_f(line, " switch "))
            continue;
        const bool late = holds_f(line, " vlan") || holds_f(line, " trunk") || holds_f(line, "filter");
        if (sequence == SEQUENCE_MODULE || late == (sequence == SEQUENCE_POST_VLAN))
            utlPrint(handle, "\r\n%s", line);
    }
    utlPrint(handle, "\r\n");
}

}  // namespace

void switchConfigWrite(uint16_t output, uint8_t sequence)
{
    const auto handle = static_cast<utlPrintHandleT>(output);
    switch (sequence) {
    case SEQUENCE_MODULE: printConfigHeaderModule(handle, SWITCH_MODULE_ID); break;
    case SEQUENCE_PRE_VLAN: printConfigHeader(handle, "SWITCH (pre-VLAN)"); break;
    case SEQUENCE_POST_VLAN: printConfigHeader(handle, "SWITCH (post-VLAN)"); break;
    case SEQUENCE_POST_IP: printConfigHeader(handle, "SWITCH (post-IP)"); return;
    default: break;
    }
    if (sequence == SEQUENCE_MODULE || sequence == SEQUENCE_PRE_VLAN || sequence == SEQUENCE_STACK_COPY)
        partA_f(handle, output);
    if (sequence == SEQUENCE_MODULE || sequence == SEQUENCE_POST_VLAN || sequence == SEQUENCE_STACK_COPY)
        partB_f(handle, output, sequence);
    if (sequence != SEQUENCE_STACK_COPY)
        storedCommands_f(handle, sequence);
}
