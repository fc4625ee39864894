// RESET INTERFACE COUNTERS, ENABLE and DISABLE INTERFACE LINKTRAP, and SET
// INTERFACE TRAPLIMIT / MTU.
#include "eth.h"
#include "shell_cmd_interface.h"
#include "shell_cmd_interface_int.h"
#include "swiprimwalk.h"
#include "utlmsg.h"
#include "vlan.h"

namespace {

// RESET INTERFACE answers with the IP module's "Operation successful".
constexpr uint32_t IP_MODULE_ID = 5;

int32_t resetExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const intCmdBlockT *block = intCmdBlockGet(context);
    const bool systemOnly = block->seen[INT_PARAM_SYSTEMONLY] != 0;
    if (block->seen[INT_PARAM_COUNTERS] == 0) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_MISSING);
        return 0;
    }
    if (block->dynamic) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
        return 0;
    }
    if (block->ifIndex != 0) {
        ifRecordT *record = intCmdTableSlot(block->ifIndex, systemOnly);
        if (record == nullptr) {
            intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
            return 0;
        }
        ifCountersReset(record);
    } else {
        for (uint32_t slot = 1; slot <= intCmdTableLast(systemOnly); ++slot) {
            ifRecordT *record = intCmdTableSlot(slot, systemOnly);
            if (record != nullptr)
                ifCountersReset(record);
        }
    }
    intCmdModuleMsg(context->handle, IP_MODULE_ID, UTL_MSG_SEVERITY_INFO, INT_MSG_SUCCESS);
    return 1;
}

// The interface a command that needs one names: false after the message.
bool interfaceNamed_f(const cmdContextT *context, const intCmdBlockT *block)
{
    if (!block->interfaceValued) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_VALUE_REQUIRED, "INTERFACE");
        return false;
    }
    return true;
}

ifRecordT *namedRecord_f(const cmdContextT *context, const intCmdBlockT *block)
{
    ifRecordT *record = intCmdRecordGet(block->ifIndex, false);
    if (record == nullptr)
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
    return record;
}

int32_t linkTrapSet_f(cmdContextT *context, uint32_t enable)
{
    const intCmdBlockT *block = intCmdBlockGet(context);
    if (block->seen[INT_PARAM_LINKTRAP] == 0) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_MISSING);
        return 0;
    }
    if (!interfaceNamed_f(context, block))
        return 0;
    if (block->dynamic) {
        ifDynamicTrap_g.enable = enable;
    } else {
        ifRecordT *record = namedRecord_f(context, block);
        if (record == nullptr)
            return 0;
        record->ifLinkUpDownTrapEnable = enable;
    }
    intCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, INT_MSG_SUCCESS);
    return 1;
}

int32_t enableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return linkTrapSet_f(context, IF_ENABLED);
}

int32_t disableExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return linkTrapSet_f(context, IF_DISABLED);
}

// MTU: the Ethernet layer takes it for its interfaces (ifType 6 and 7);
// no other layer takes an MTU setting yet.
enum class mtuOutcomeT { set, range, invalid, switchFailed };

// Reports an MTU setting: done, out of the interface's range, an
// interface that takes no MTU, or one whose routes the chips did not take.
bool mtuReport_f(const cmdContextT *context, const intCmdBlockT *block, mtuOutcomeT outcome, uint32_t minimum,
                 uint32_t maximum)
{
    switch (outcome) {
    case mtuOutcomeT::set:
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, INT_MSG_SUCCESS);
        return true;
    case mtuOutcomeT::range:
        if (block->mtu < minimum)
            intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_TOO_LOW, "MTU", minimum);
        else
            intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_TOO_HIGH, "MTU", maximum);
        return false;
    case mtuOutcomeT::switchFailed:
        intCmdModuleMsg(context->handle, SWITCH_MODULE_ID, UTL_MSG_SEVERITY_ERROR, SWITCH_MSG_FAILED);
        return false;
    default:
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_INVALID_INTERFACE);
        return false;
    }
}

bool mtuSet_f(const cmdContextT *context, const intCmdBlockT *block)
{
    ifRecordT *record = block->dynamic || !block->interfaceValued ? nullptr : intCmdRecordGet(block->ifIndex, false);
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    // A VLAN interface's MTU: 0 set, 1 not a VLAN interface, 2 out of
    // range, 3 refused by the chips.
    if (record != nullptr && record->ifType == IF_TYPE_L2VLAN) {
        const uint32_t result = vlanMtuSet(record, block->mtu, &minimum, &maximum);
        return mtuReport_f(context, block,
                           result == 0   ? mtuOutcomeT::set
                           : result == 2 ? mtuOutcomeT::range
                           : result == 3 ? mtuOutcomeT::switchFailed
                                         : mtuOutcomeT::invalid,
                           minimum, maximum);
    }
    if (record == nullptr ||
        (record->ifType != IF_TYPE_ETHERNET_CSMACD && record->ifType != IF_TYPE_ISO88023))
        return mtuReport_f(context, block, mtuOutcomeT::invalid, 0, 0);
    const uint32_t result = ethMtuSet(record, block->mtu, &minimum, &maximum);
    return mtuReport_f(context, block,
                       result == ETH_MTU_SET     ? mtuOutcomeT::set
                       : result == ETH_MTU_RANGE ? mtuOutcomeT::range
                                                 : mtuOutcomeT::invalid,
                       minimum, maximum);
}

bool trapLimitSet_f(const cmdContextT *context, const intCmdBlockT *block)
{
    if (!interfaceNamed_f(context, block))
        return false;
    if (block->dynamic) {
        ifDynamicTrap_g.limit = block->trapLimit;
        return true;
    }
    ifRecordT *record = namedRecord_f(context, block);
    if (record == nullptr)
        return false;
    record->trapLimit = block->trapLimit;
    return true;
}

int32_t setExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const intCmdBlockT *block = intCmdBlockGet(context);
    const bool trapLimit = block->seen[INT_PARAM_TRAPLIMIT] != 0;
    const bool mtu = block->seen[INT_PARAM_MTU] != 0;
    if (!trapLimit && !mtu) {
        intCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, INT_MSG_MISSING);
        return 0;
    }
    // MTU is checked first: a line that also gives TRAPLIMIT changes nothing
    // when the MTU is refused.
    if (mtu && !mtuSet_f(context, block))
        return 0;
    if (trapLimit && !trapLimitSet_f(context, block))
        return 0;
    return 1;
}

}  // namespace

const utlCmdRecordT intResetRecord_g{"RESET INTERFACE", intResetParams_g, intCmdBegin,
                                     intCmdStore, resetExecute_f, nullptr};
const utlCmdRecordT intEnableRecord_g{"ENABLE INTERFACE", intTrapParams_g, intCmdBegin,
                                      intCmdStore, enableExecute_f, nullptr};
const utlCmdRecordT intDisableRecord_g{"DISABLE INTERFACE", intTrapParams_g, intCmdBegin,
                                       intCmdStore, disableExecute_f, nullptr};
const utlCmdRecordT intSetRecord_g{"SET INTERFACE", intSetParams_g, intCmdBegin, intCmdStore,
                                   setExecute_f, nullptr};
