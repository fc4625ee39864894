// The bind point of a management instance as a port attach record, the tag
// types of the ports it covers (customer ports of nested VLANs carry the
// customer's tag first, every other port the outer tag first) and which tag
// of a frame each tag parameter of a classifier is matched in.
#include <cstdint>
#include <memory>

#include "class.h"
#include "qos.h"
#include "swi.h"
#include "switchkit_device.h"
#include "switrace.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "swmxpclm.h"
#include "swmxpclmbindstate.h"
#include "swmxpclmdbint.h"
#include "swmxpclmint.h"
#include "utlprint.h"

namespace {

constexpr char CONVERT_NAME[] = "swmxPclConvertPortToTagType";
constexpr uint32_t BIND_TRUNK_LAST = 12;
constexpr uint32_t BIND_GROUP_LAST = 44;
constexpr uint32_t BIND_GROUP_BASE = 12;
constexpr uint32_t BIND_PORT_BASE = 45;
constexpr uint32_t NESTED_CUSTOMER = 0;
constexpr uint32_t TAG_FIRST = 0;
constexpr uint32_t TAG_SECOND = 1;
constexpr uint32_t TAG_NO_ANSWER = 2;
constexpr int32_t TAG_PARAMETER_DIGITS = 4;

// The first device of the kit's device list that has the management
// instance; null when none has it (device: where the walk stopped).
const swmxDynT *instanceDevice_f(uint32_t mgmtInstNum, uint8_t *device)
{
    if (mgmtInstNum >= SWMX_PCL_NO_MGMT_INST)
        return nullptr;
    for (GT_STATUS walk = coreDeviceFirstGet(device); walk == GT_OK; walk = coreDeviceNextGet(*device, device)) {
        const swmxDynT *dyn = swmxDevDyn(*device);
        if (dyn != nullptr && dyn->pclMgmtInst == mgmtInstNum)
            return dyn;
    }
    return nullptr;
}

uint32_t portTagBit_f(const switchPortT &port)
{
    return port.nestedType == NESTED_CUSTOMER ? SWMX_PCL_TAG_TYPE_CUSTOMER : SWMX_PCL_TAG_TYPE_CORE;
}

// The bits of every port of an aggregate's map; CORE alone when a member
// has no port record.
uint32_t mapTagType_f(const switchPortMapT &map, uint32_t tagType)
{
    absPortNumT cursor = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&map, &cursor) == 0) {
        const switchPortT *port = switchPortGet(cursor);
        if (port == nullptr) {
            switchTraceError("%s, %u: Unexpected null port ptr\r\n", CONVERT_NAME, __LINE__);
            return SWMX_PCL_TAG_TYPE_CORE;
        }
        tagType |= portTagBit_f(*port);
    }
    return tagType;
}

// The global bind point: the present ports of the instance that use the
// global policy list (no PCL of their own or through an aggregate). Before
// the database knows the instance, every port of the device uses it.
uint32_t globalTagType_f(const swmxDynT &dyn, uint32_t tagType)
{
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
    if (swmxPclInstanceGet(dyn.pclMgmtInst) == nullptr ||
        swmxPclMgmtDbInstRecordGetPclBindingMap(dyn.pclMgmtInst, map) < 0) {
        for (const switchPortT *port : dyn.cfgPt->ports) {
            if (port != nullptr)
                tagType |= portTagBit_f(*port);
        }
        return tagType;
    }
    for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (!swmxPclPortPresent(dyn.pclMgmtInst, b) || swmxPclBindMapEffectivePcl(map, b) != SWMX_PCL_NO_PCL)
            continue;
        const switchPortT *port = dyn.cfgPt->ports[b - SWMX_PCL_BIND_PORT_FIRST];
        if (port == nullptr) {
            switchTraceError("%s, %u: Could not find find port from bind index", CONVERT_NAME, __LINE__);
            continue;
        }
        tagType |= portTagBit_f(*port);
    }
    return tagType;
}

// The first slot of a rule record on the VLAN the frame is assigned to.
const pclMatchFieldT *vidSlot_f(const swmxPclMgmtRuleRecT &rule)
{
    for (const pclMatchFieldT &slot : rule.matchInfo) {
        if (slot.valid != 0 && slot.fieldType == SWMX_PCL_CODE_VID)
            return &slot;
    }
    return nullptr;
}

}  // namespace

int32_t swmxPclConfigurePortAttachType(uint32_t mgmtInstNum, uint32_t bindIndex, swmxPclPortAttachT *portAttach)
{
    if (portAttach == nullptr)
        return SWMX_PCL_MISSING;
    uint8_t device = SWITCHKIT_NO_DEVICE;
    const swmxDynT *dyn = instanceDevice_f(mgmtInstNum, &device);
    if (dyn == nullptr) {
        utlPrintDirect("Failed to get mxDyn from swmxDevTable(%s).  DevNum: %u, mgmtInstNum:%u ",
                       "swmxPclConfigurePortAttachType", device, mgmtInstNum);
        return SWMX_PCL_MISSING;
    }
    portAttach->devNum = static_cast<uint8_t>(dyn->devNum);
    if (bindIndex == 0) {
        portAttach->attachType = SWMX_PCL_ATTACH_GLOBAL;
    } else if (bindIndex <= BIND_TRUNK_LAST) {
        portAttach->attachType = SWMX_PCL_ATTACH_TRUNK;
        portAttach->attachId = bindIndex;
    } else if (bindIndex <= BIND_GROUP_LAST) {
        portAttach->attachType = SWMX_PCL_ATTACH_PORT_GROUP;
        portAttach->attachId = bindIndex - BIND_GROUP_BASE;
    } else {
        portAttach->attachType = SWMX_PCL_ATTACH_PORT;
        portAttach->attachId = bindIndex - BIND_PORT_BASE;
    }
    return SWMX_PCL_OK;
}

uint32_t swmxPclConvertPortToTagType(swmxPclPortAttachT portAttach)
{
    const uint32_t start = switchSettings_g.nestedVlanMode == 0 ? SWMX_PCL_TAG_TYPE_CORE : 0;
    const swmxDynT *dyn = swmxDevDyn(portAttach.devNum);
    if (dyn == nullptr || dyn->cfgPt == nullptr) {
        utlPrintDirect("Failed to get mxDyn from swmxDevTable - %s", CONVERT_NAME);
        return SWMX_PCL_TAG_TYPE_CORE;
    }
    switchPortMapT map{};
    switch (portAttach.attachType) {
    case SWMX_PCL_ATTACH_PORT: {
        const switchPortT *port =
            portAttach.attachId < SWITCH_DEV_PORT_MAX ? dyn->cfgPt->ports[portAttach.attachId] : nullptr;
        if (port == nullptr) {
            switchTraceError("%s, %u: Could not find find port from bind index", CONVERT_NAME, __LINE__);
            return SWMX_PCL_TAG_TYPE_CORE;
        }
        return start | portTagBit_f(*port);
    }
    case SWMX_PCL_ATTACH_PORT_GROUP:
        if (qosPortGroupPortMapGet(portAttach.attachId, &map) != 0) {
            switchTraceError("swmxPclConvertPortToTagType: (%u)\r\n", __LINE__);
            return SWMX_PCL_TAG_TYPE_CORE;
        }
        return mapTagType_f(map, start);
    case SWMX_PCL_ATTACH_TRUNK:
        if (swmxTrunkGetPortMembers(&map, portAttach.attachId) < 0) {
            switchTraceError("swmxPclConvertPortToTagType: (%u)\r\n", __LINE__);
            return SWMX_PCL_TAG_TYPE_CORE;
        }
        return mapTagType_f(map, start);
    case SWMX_PCL_ATTACH_GLOBAL:
        return globalTagType_f(*dyn, start);
    default:
        return start;
    }
}

uint32_t swmxPclGetTagOffset(uint32_t tagParameter, uint32_t tagType)
{
    switch (tagParameter) {
    case CLASS_L2_TPID_SET:
    case CLASS_L2_VLANPRIORITY_SET:
        return TAG_FIRST;
    case CLASS_L2_INNERTPID_SET:
    case CLASS_L2_INNERVLANPRIORITY_SET:
    case CLASS_L2_INNERVLANID_SET:
        return (tagType & SWMX_PCL_TAG_TYPE_CORE) != 0 ? TAG_SECOND : TAG_FIRST;
    default:
        utlPrintDirect("Could not get tag offset for field 0x%x", tagParameter, TAG_PARAMETER_DIGITS);
        return TAG_NO_ANSWER;
    }
}

int32_t swmxPclRuleMatchesOnVid(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex, uint32_t *vid)
{
    if (mxDynPt == nullptr || swmxPclInstanceGet(mxDynPt->pclMgmtInst) == nullptr) {
        switchTraceError("swmxPclRuleMatchesOnVid: (%u)\r\n    pclMgmtInst not valid for devNum %u\r\n", __LINE__,
                         mxDynPt == nullptr ? 0U : mxDynPt->devNum);
        return SWMX_PCL_MISSING;
    }
    if (userId >= SWMX_PCL_USERS) {
        switchTraceError("swmxPclRuleMatchesOnVid: (%u)\r\n  userId %u not valid\r\n", __LINE__, userId);
        return SWMX_PCL_MISSING;
    }
    // The user map's record holds a mapping per instance and bind index.
    auto record = std::make_unique<swmxPclUserInfo2MgmtRecT>();
    if (swmxPclMgmtDbUser2MgmtRecordRead(userId, userIndex, record.get()) != 0) {
        switchTraceError("swmxPclRuleMatchesOnVid: (%u)\r\n  userId %u,userIndex %u Info2MgmtRec Not Found\r\n",
                         __LINE__, userId, userIndex);
        return SWMX_PCL_WALK_PCL_MISSING;
    }
    const uint32_t mgmtInst = mxDynPt->pclMgmtInst;
    for (uint32_t b = 0; b < SWMX_PCL_BIND_INDEXES; ++b) {
        const swmxPclRuleMappingT &mapping = record->ruleMappings[mgmtInst][b];
        if (mapping.valid == 0 || mapping.mgmtInst != mgmtInst)
            continue;
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclRuleMatchesOnVid: (%u)\r\n  Bindpoint %u is attached to this rule\r\n",
                        __LINE__, b);
        auto rule = std::make_unique<swmxPclMgmtRuleRecT>();
        if (swmxPclMgmtDbRuleRecordRead(mgmtInst, mapping.mgmtPclIndex, userId, mapping.mgmtPclRuleIndex, rule.get()) !=
            0) {
            switchTraceError("swmxPclRuleMatchesOnVid: (%u)\r\n  Failed to read rule record from DB. pcl=%u, rule=%u\r\n",
                             __LINE__, mapping.mgmtPclIndex, mapping.mgmtPclRuleIndex);
            return SWMX_PCL_MISSING;
        }
        const pclMatchFieldT *slot = vidSlot_f(*rule);
        if (slot == nullptr)
            continue;
        *vid = static_cast<uint32_t>(slot->value[0]) << 8 | slot->value[1];
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclRuleMatchesOnVid: (%u)\r\n  rule %u matches on VID of %u\r\n", __LINE__,
                        userIndex, *vid);
        return SWMX_PCL_OK;
    }
    *vid = 0;
    return SWMX_PCL_NOT_FOUND;
}
