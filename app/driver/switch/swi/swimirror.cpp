// The instances' mirror ports and the ports' mirroring directions.
#include <array>
#include <cctype>
#include <cstring>

#include "layer2.h"
#include "swiint.h"
#include "swiip4.h"
#include "swiportop.h"
#include "swiprim.h"
#include "switrunk.h"
#include "utlprint.h"
#include "utlsprint.h"
#include "vlan.h"

namespace {

constexpr uint32_t MSG_TRUNK_MEMBER = 274;
constexpr uint32_t MSG_NOT_ALONE_IN_DEFAULT = 301;
constexpr uint32_t MSG_NOT_ALONE_IN_DEFAULT_VCR = 329;
constexpr uint32_t MSG_LACP_DISABLED = 376;
constexpr uint32_t MSG_NO_MIRROR_PORT = 275;
constexpr uint32_t LACP_PREFIX = 4;

using mirrorPortSetFnT = int32_t (*)(switchInstanceT *instance, uint32_t enabled, absPortNumT port, absPortNumT old);
using mirrorEnableFnT = int32_t (*)(switchInstanceT *instance, uint32_t enabled, absPortNumT port);
using mirrorPortModeFnT = int32_t (*)(switchInstanceT *instance, uint32_t devicePort, uint32_t direction);
constexpr uint32_t SLOT_MIRROR_PORT_SET = 58;
constexpr uint32_t SLOT_MIRROR_ENABLE = 59;
constexpr uint32_t SLOT_MIRROR_PORT_MODE = 60;

template <typename FnT>
FnT slot_f(switchInstanceT *instance, uint32_t n)
{
    return reinterpret_cast<FnT>(switchDriverSlotGet(instance, n));
}

bool lacpTrunk_f(const char *name)
{
    constexpr char PREFIX[] = "lacp";
    for (uint32_t i = 0; i < LACP_PREFIX; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != PREFIX[i])
            return false;
    }
    return true;
}

bool lacpManages_f(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    return record != nullptr && lacpApiLacpEnabledGet() != 0 && lacpApiPortManagedByLacpGet(record) != 0;
}

void flagSet_f(absPortNumT port, uint8_t flag)
{
    if (switchPortT *record = switchPortGet(port); record != nullptr)
        record->mirrorPortFlag = flag;
}

bool instanceTakes_f(uint32_t index, const switchPortT *record)
{
    if (switchUnit_g.inUse != 0)
        return switchPortIsOnInstance(index, record->absPort) != 0;
    absPortNumT found = 0;
    return switchInstGetPortNumIncDormant(index, record->portOnDevice, &found) != 0;
}

void vlanTold_f(uint32_t index, absPortNumT port, absPortNumT old)
{
    if (switchUnit_g.inUse != 0 || index == switchUnit_g.lowInstance)
        vlanDefaultVlanPortSwap(port, old);
}

uint32_t clear_f(uint32_t which)
{
    std::array<absPortNumT, SWITCH_INST_MAX> old{};
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        old[index] = instance != nullptr ? instance->mirrorPort : SWITCH_MIRROR_NONE;
        if (instance == nullptr || (which != SWITCH_INST_ALL && which != index))
            continue;
        instance->mirrorEnabled = 0;
        if (instance->mirrorPort != SWITCH_MIRROR_NONE)
            flagSet_f(instance->mirrorPort, 0);
    }
    switchMirrorEnableAll();
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || (which != SWITCH_INST_ALL && which != index))
            continue;
        if (old[index] != SWITCH_MIRROR_NONE && lacpManages_f(old[index]))
            lacpApiToggleIsMirror(old[index], 0);
        if (auto f = slot_f<mirrorPortSetFnT>(instance, SLOT_MIRROR_PORT_SET); f != nullptr)
            f(instance, instance->mirrorEnabled, SWITCH_MIRROR_NONE, old[index]);
        instance->mirrorPort = SWITCH_MIRROR_NONE;
        vlanTold_f(index, SWITCH_MIRROR_NONE, old[index]);
    }
    return 1;
}

}  // namespace

uint32_t switchMirrorPortSet(absPortNumT port, uint32_t which, uint32_t handle)
{
    if (port == SWITCH_MIRROR_NONE)
        return clear_f(which);
    switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    if (record->switchInstPt != nullptr && record->switchInstPt->mirrorPort == port)
        return 1;
    if (vlanPortIsDefaultOnly(port) == 0) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR,
                  switchAnyInstanceDeviceReady() != 0 ? MSG_NOT_ALONE_IN_DEFAULT_VCR : MSG_NOT_ALONE_IN_DEFAULT);
        return 0;
    }
    bool lacpGiveBack = false;
    if (record->trunkMember != 0) {
        if (!lacpTrunk_f(record->trunkName)) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_TRUNK_MEMBER);
            return 0;
        }
        lacpApiDisablePortTrunkingAbility(port);
        lacpGiveBack = true;
    }
    absPortNumT old = SWITCH_MIRROR_NONE;
    if (record->switchInstPt != nullptr && record->switchInstPt->mirrorPort != SWITCH_MIRROR_NONE) {
        old = record->switchInstPt->mirrorPort;
        flagSet_f(old, 0);
    }
    record->mirrorPortFlag = 1;
    if (lacpGiveBack)
        lacpApiEnablePortTrunkingAbility(port);
    if (lacpManages_f(port)) {
        lacpApiToggleIsMirror(port, 1);
        char text[SWITCH_PORT_STRING_LIMIT];
        switchMakePortString(&record->ownMap, text, sizeof text);
        switchMsg(handle, UTL_MSG_SEVERITY_WARNING, MSG_LACP_DISABLED, text);
    }
    switchMirrorEnableAll();
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || !instanceTakes_f(index, record))
            continue;
        const absPortNumT previous = instance->mirrorPort;
        if (auto f = slot_f<mirrorPortSetFnT>(instance, SLOT_MIRROR_PORT_SET); f != nullptr)
            f(instance, instance->mirrorEnabled, port, previous);
        instance->mirrorPort = port;
        vlanTold_f(index, port, previous);
    }
    if (old != SWITCH_MIRROR_NONE && lacpManages_f(old))
        lacpApiToggleIsMirror(old, 0);
    return 1;
}

void switchPortSetMirroring(absPortNumT port, uint32_t direction)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return;
    record->mirroring = direction;
    switchInstanceT *instance = record->switchInstPt;
    if (record->enabled == 0)
        return;
    if (auto f = slot_f<mirrorPortModeFnT>(instance, SLOT_MIRROR_PORT_MODE); f != nullptr)
        f(instance, record->portOnDevice, direction);
}

void switchMirrorEnableAll()
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || instance->mirrorPort == SWITCH_MIRROR_NONE)
            continue;
        if (auto f = slot_f<mirrorEnableFnT>(instance, SLOT_MIRROR_ENABLE); f != nullptr)
            f(instance, instance->mirrorEnabled, instance->mirrorPort);
    }
}

void switchMirrorShow(uint32_t handle)
{
    const auto h = static_cast<utlPrintHandleT>(handle);
    utlPrint(h, " Mirror port %r ", '.', 8);
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        const switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && instance->mirrorPort != SWITCH_MIRROR_NONE) {
            utlPrint(h, "%P \r\n", switchPortGetDisplayNum(instance->mirrorPort));
            return;
        }
    }
    utlPrint(h, "None\r\n");
}

void switchMirrorMissingWarn(uint32_t handle)
{
    char text[SWITCH_PORT_STRING_LIMIT] = "";
    const uint32_t low = switchUnit_g.lowInstance;
    const uint32_t high = switchUnit_g.inUse != 0 ? low + switchUnit_g.instanceCount : low;
    for (uint32_t index = low; index <= high && index < SWITCH_INST_MAX; ++index) {
        const switchInstanceT *instance = switchInstActiveGet(index);
        if (instance == nullptr || instance->mirrorPort != SWITCH_MIRROR_NONE)
            continue;
        absPortNumT first = switchUnit_g.lowPort;
        absPortNumT last = switchGetLastPortNum();
        if (switchUnit_g.inUse != 0 &&
            (switchInstGetFirstPort(index, &first) == 0 || switchInstGetLastPort(index, &last) == 0))
            continue;
        for (absPortNumT port = first; port <= last; ++port) {
            const switchPortT *record = switchPortGet(port);
            if (record == nullptr || record->mirroring == 0)
                continue;
            const uint32_t used = static_cast<uint32_t>(std::strlen(text));
            utlSnprint(text + used, sizeof text - used, "%s%P-%P", used != 0 ? "," : "", switchPortGetDisplayNum(first),
                       switchPortGetDisplayNum(last));
            break;
        }
    }
    if (text[0] != '\0')
        switchMsg(handle, UTL_MSG_SEVERITY_WARNING, MSG_NO_MIRROR_PORT, text);
}
