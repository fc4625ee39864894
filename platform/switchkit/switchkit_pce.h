// The policy engine of the packet processors: profiles (the key fields a
// frame is matched on, per packet type), policy control lists (PCLs) of
// policy control entries (PCEs) placed in each device's PCE search memory,
// the binding of a port's logical interface to a profile and a PCL, the
// user-defined fields, and actions with their outLif and traffic
// conditioner bindings.
//
// Profiles and actions are the system's: one id names them on every
// device. A PCL lives in the search memory of the device it was created on;
// its id is unique over all devices, so the calls on a PCL name no device.
// Every call is logged (switchkit_log.h) and answers a status of
// switchkit_status.h; the data path sees a PCL's entries only as a whole
// (each change publishes a new lookup structure of the PCL).
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

// Kit field ids 0..220 (switchkit_policy.h names the frame and internal
// fields; 0x1A..0xBE are the user-defined fields).
inline constexpr uint32_t KIT_PCL_FIELD_IDS = 221;
inline constexpr uint32_t KIT_PCL_UDF_FIRST = 26;
inline constexpr uint32_t KIT_PCL_UDF_LAST = 190;

// Profile packet types: the rows of a profile.
inline constexpr uint32_t KIT_PCL_PROFILE_IPV4 = 0;
inline constexpr uint32_t KIT_PCL_PROFILE_IPV6 = 1;
inline constexpr uint32_t KIT_PCL_PROFILE_OTHER = 3;
inline constexpr uint32_t KIT_PCL_PROFILE_ENTRIES = 6;

// One entry of a profile request: a profile packet type and, per kit
// field id, 1 when the profile's key holds that field for the type.
struct kitPclProfileEntryT {
    uint32_t pktType;
    std::array<uint32_t, KIT_PCL_FIELD_IDS> fieldSelect;
};

// PCE packet types: one profile row, the default (every frame no other
// PCE of its type takes) or several sub-types at once (pktTypeSet).
inline constexpr uint32_t KIT_PCE_PKT_IPV4 = 0;
inline constexpr uint32_t KIT_PCE_PKT_IPV6 = 1;
inline constexpr uint32_t KIT_PCE_PKT_DEFAULT = 4;
inline constexpr uint32_t KIT_PCE_PKT_MULTI = 7;
// Sub-types of a multi-type PCE and the profile packet type of each:
// 0x01-0x08 IPv4 (TCP, UDP, other IPv4, IPv4 fragment), 0x10 type 2 (MPLS),
// 0x20 IPv6, 0x40 other Ethernet.
inline constexpr uint32_t KIT_PCE_SUB_IPV4_TCP = 0x01;
inline constexpr uint32_t KIT_PCE_SUB_IPV4_UDP = 0x02;
inline constexpr uint32_t KIT_PCE_SUB_IPV4_OTHER = 0x04;
inline constexpr uint32_t KIT_PCE_SUB_IPV4_FRAGMENT = 0x08;
inline constexpr uint32_t KIT_PCE_SUB_MPLS = 0x10;
inline constexpr uint32_t KIT_PCE_SUB_IPV6 = 0x20;
inline constexpr uint32_t KIT_PCE_SUB_OTHER = 0x40;

// One field of a PCE: value most significant byte first, bytes past the
// field's width 0; a set mask bit is NOT compared.
struct pceFilterFieldT {
    uint32_t fieldType;  // kit field id
    uint8_t value[6];
    uint8_t mask[6];
};
static_assert(sizeof(pceFilterFieldT) == 16);

// One PCE of a block handed to gtPclAddPceBlock. Fields in ascending kit
// field id order; every field must be in the PCL's profile for the type.
struct pceBlockT {
    uint32_t pktType;  // KIT_PCE_PKT_*
    pceFilterFieldT *filter;
    uint32_t numFields;
    uint32_t actionId;
    uint32_t pktTypeSet;  // KIT_PCE_SUB_* bits for KIT_PCE_PKT_MULTI, else 0
};

// The device's policy memory, from board.json's "switch" device options
// pcl_blocks, pcl_block_size and pcl_max (read without a call).
struct kitPclMemoryConfigT {
    uint32_t numBlocks;  // PCE blocks of the search memory
    uint32_t blockSize;  // PCEs per block: a PCL's size is a multiple of it
    uint32_t maxPcls;
};
inline constexpr uint32_t KIT_PCL_DEFAULT_BLOCKS = 64;
inline constexpr uint32_t KIT_PCL_DEFAULT_BLOCK_SIZE = 16;
inline constexpr uint32_t KIT_PCL_DEFAULT_MAX_PCLS = 128;
inline constexpr uint32_t KIT_PCL_MAX_PROFILES = 64;
// Null when the kit has no record of the device.
const kitPclMemoryConfigT *SwitchKitPclMemoryConfig(uint8_t device);
// The kit's per-device flag that is bit 15 of the logical interface
// numbers of the device's ports; false when the kit has no such device.
bool SwitchKitPclDeviceFlag(uint8_t device, uint32_t *flag);

// The logical interface number of a port: bit 15 the device flag, bits
// 14-8 the device, bits 7-0 the port on the device.
constexpr uint16_t SwitchKitPclLogicalIf(uint32_t deviceFlag, uint8_t device, uint8_t port)
{
    return uint16_t((deviceFlag & 1) << 15 | (device & 0x7F) << 8 | port);
}

// Start-up: a field id's extraction for every device. offsetType 1 the
// frame as received, 3 layer 3, 4 layer 4, 5 layer 5 (switchkit_policy.h's
// anchors); length 1, 2 or 4; the dropped bits are not part of the field.
struct kitPclUdfT {
    uint32_t offsetType;
    uint8_t offset;
    uint8_t length;
    uint8_t dropMsBits;
    uint8_t dropLsBits;
};
inline constexpr uint32_t KIT_PCL_OFFSET_L2 = 1;
inline constexpr uint32_t KIT_PCL_OFFSET_L3 = 3;
inline constexpr uint32_t KIT_PCL_OFFSET_L4 = 4;
inline constexpr uint32_t KIT_PCL_OFFSET_L5 = 5;
GT_STATUS gtPclSetUserDefinedField(uint32_t fieldId, const kitPclUdfT &definition);
// The default PCE action: what a frame gets when its port is bound to no PCL.
GT_STATUS gtPclDefaultPceActionSet(uint32_t actionId);

// Profiles: 1-3 entries, each type at most once; GT_NO_RESOURCE when the
// kit holds KIT_PCL_MAX_PROFILES. Removal refuses (GT_BAD_STATE) a profile
// that a PCL or a logical interface still uses.
GT_STATUS gtPclCreateProfile(const kitPclProfileEntryT *entries, uint32_t numEntries, uint32_t *profileId);
GT_STATUS gtPclRemoveProfile(uint32_t profileId);
// kitPktType KIT_PCL_PROFILE_*: frames of that type in a PCL of the profile
// that match no PCE get the action.
GT_STATUS gtPclSetProfilePktTypeDefaultAction(uint32_t profileId, uint32_t kitPktType, uint32_t actionId);

// PCLs: `size` PCEs (a multiple of the device's block size) taken from one
// run of free PCEs of the device's search memory; GT_NO_RESOURCE when no
// run is long enough or the device holds maxPcls. Removal frees the PCEs
// and refuses (GT_BAD_STATE) a PCL still bound to a logical interface.
GT_STATUS gtPclCreatePcl(uint8_t device, uint32_t profileId, uint32_t size, uint32_t *pclId);
GT_STATUS gtPclRemovePcl(uint32_t pclId);
// GT_NO_MORE (13) for a PCL that does not exist.
GT_STATUS gtPclGetPclInfo(uint32_t pclId, uint32_t *profileId, uint32_t *size, uint32_t *device, uint32_t *defaultPcl,
                          uint32_t *firstPce);

// PCEs of a PCL by index 0..size-1. Adding writes `count` PCEs from
// `firstIndex` (GT_BAD_PARAM past the PCL's end, a field not in the
// profile for the type, fields out of order, or an action that does not
// exist); moving copies a run to `destIndex` (runs may overlap; the run's
// old places that the new one does not cover become invalid);
// invalidating clears `count` PCEs.
GT_STATUS gtPclAddPceBlock(uint32_t pclId, uint32_t firstIndex, const pceBlockT *blocks, uint32_t count);
GT_STATUS gtPclMovePceBlock(uint32_t pclId, uint32_t firstIndex, uint32_t count, uint32_t destIndex);
GT_STATUS gtPclInvalidatePceBlock(uint32_t pclId, uint32_t firstIndex, uint32_t count);
GT_STATUS gtPclIsPceValid(uint32_t pclId, uint32_t index, uint32_t *valid);
// A PCL's valid PCEs in index order as blocks of up to KIT_PCL_BLOCK_FIELDS
// fields each, at most `capacity` of them; `count` is the number the PCL
// has (more than `capacity` when the buffer was short). GT_NO_MORE (13)
// for a PCL that does not exist.
inline constexpr uint32_t KIT_PCL_BLOCK_FIELDS = 22;
struct kitPclBlockRecordT {
    uint32_t pktType;
    std::array<pceFilterFieldT, KIT_PCL_BLOCK_FIELDS> fields;
    uint32_t numFields;
    uint32_t actionId;
    uint32_t pceIndex;
};
GT_STATUS gtPclGetPceBlockList(uint32_t pclId, kitPclBlockRecordT *blocks, uint32_t capacity, uint32_t *count);

// The PCL global status: maximum profiles, maximum PCEs, maximum PCLs,
// PCLs created, PCEs created (in PCLs), profiles created.
struct kitPclGlobalStatusT {
    std::array<uint32_t, 6> words;
};
GT_STATUS gtPclGetGlobalStatus(kitPclGlobalStatusT *status);
// A device's search memory: word 0 free PCEs in all, 1 PCEs in PCLs, 2 the
// largest run of free PCEs, 3 non-zero when defragmentation would make a
// longer run, 4 the PCLs of the device, 5 set to 0 by the caller.
struct kitPclSearchMemStatusT {
    std::array<uint32_t, 6> words;
};
GT_STATUS gtPclGetSearchMemoryStatus(uint8_t device, kitPclSearchMemStatusT *status);
// Moves the device's PCLs together, lowest first, so that the free PCEs
// make one run; a PCL's entries stay what they were for the data path.
GT_STATUS gtPclDefragDeviceSearchMemory(uint8_t device, uint32_t reserved1, uint32_t reserved2);

// Binding of a port's logical interface: first to a profile, then to one
// PCL of that profile on the port's device (GT_BAD_STATE otherwise);
// unbinding the PCL first, then the profile. A port bound to no PCL takes
// the default PCE action.
GT_STATUS gtPclBindInterface2Profile(uint32_t profileId, uint16_t logicalIf, uint32_t reserved);
GT_STATUS gtPclUnBindInterface2Profile(uint32_t profileId, uint16_t logicalIf, uint32_t reserved);
GT_STATUS gtPclBind2LogicalIf(uint32_t pclId, uint16_t logicalIf, uint32_t reserved1, uint32_t reserved2);
GT_STATUS gtPclUnBind2LogicalIf(uint32_t pclId, uint16_t logicalIf, uint32_t reserved1, uint32_t reserved2);
// The PCL and profile bound to a logical interface; 0xFFFFFFFF for none.
GT_STATUS gtPclGetLogicalIfBinding(uint16_t logicalIf, uint32_t *profileId, uint32_t *pclId);

// Actions. The request is 24 words; the kit fills the words it owns.
inline constexpr uint32_t KIT_ACTION_WORDS = 24;
struct kitActionRequestT {
    uint32_t drop;
    uint32_t trapToCpu;
    uint32_t mirrorToCpu;
    uint32_t mirrorToAnalyzer;
    uint32_t kitWord4;
    uint32_t markCmd;  // KIT_ACTION_MARK_*
    uint32_t markDscp;
    uint8_t dscp;
    uint32_t markUserPriority;
    uint8_t userPriority;
    uint32_t markTrafficClass;
    uint8_t trafficClass;
    uint32_t markDropPrecedence;
    uint8_t dropPrecedence;  // 0, 1, 2 (red)
    std::array<uint32_t, 4> kitWords14;
    uint32_t setAuxIndex;
    uint8_t auxIndex;
    std::array<uint32_t, 4> kitWords20;
};
static_assert(sizeof(kitActionRequestT) == KIT_ACTION_WORDS * 4);
// Kit marking commands: none, from the action's values, from the frame's
// user priority, from its DSCP.
inline constexpr uint32_t KIT_ACTION_MARK_FROM_ACTION = 0;
inline constexpr uint32_t KIT_ACTION_MARK_KEEP = 1;
inline constexpr uint32_t KIT_ACTION_MARK_ACTION_DSCP = 2;
inline constexpr uint32_t KIT_ACTION_MARK_FRAME_DSCP = 3;
// An action as read back: the request words, then its bindings.
struct kitActionInfoT {
    kitActionRequestT request;
    uint32_t trafficCondBound;
    uint32_t trafficCondId;
    uint32_t redirectCmd;  // 0 none, 2 outLif
    uint32_t outLifIndex;
    std::array<uint32_t, 2> spare;
};
inline constexpr uint32_t KIT_MAX_ACTIONS = 2048;
GT_STATUS gtActionCreateAction(const kitActionRequestT *request, uint32_t *actionId);
GT_STATUS gtActionUpdateAction(uint32_t actionId, const kitActionRequestT *request);
// Refuses (GT_BAD_STATE) an action a PCE, a profile or the default still uses.
GT_STATUS gtActionRemoveAction(uint32_t actionId);
GT_STATUS gtActionGetAction(uint32_t actionId, kitActionInfoT *info);
// The walk of the kit's actions: the first, then the one after `actionId`;
// GT_NO_MORE at the end.
GT_STATUS gtActionGetFirst(uint32_t *actionId, kitActionInfoT *info);
GT_STATUS gtActionGetNext(uint32_t *actionId, kitActionInfoT *info);
// bind 1 redirects the action's frames to the outLif (an outLif of
// switchkit_lif.h; GT_NOT_FOUND for one the kit does not know), 0 stops it.
GT_STATUS gtActionBindOutlif(uint32_t actionId, uint32_t outLifIndex, uint32_t bind);
// bind 1 hands the action's frames to the device's traffic conditioner;
// GT_NOT_FOUND for a conditioner the device does not have.
GT_STATUS gtcmBindTrafficCondToAction(uint32_t actionId, uint8_t device, uint32_t trafficCondId, uint32_t bind);

// The device's tables as the displays read them with hwPpReadRam and
// hwPpReadRegister (switchkit_reg.h) at these addresses: the action table
// (KIT_MAX_ACTIONS entries, layout A), the profile template default action
// table (16 entries, layout B: a profile's row of each packet type), the
// profile registers (the 8-bit flow template configuration of each profile
// entry, four per register) and the flow select templates (12 words each).
struct kitPclDeviceTablesT {
    uint32_t actionTableBase;
    uint32_t actionEntryWords;
    uint32_t profileDefaultActionBase;
    uint32_t profileRegisterBase;
    uint32_t flowSelectTemplateBase;
};
const kitPclDeviceTablesT *SwitchKitPclDeviceTables(uint8_t device);
// Action words: layout A is the action table's (and gtActionHwRead's),
// layout B the profile template default action table's and that of the
// action words in a hardware PCE record; the action display decodes both
// (docs/switch-pcl.md has the bits).
// Reads the action at *index of the device's action table (below
// KIT_MAX_ACTIONS; KIT_ACTION_DEFAULT_INDEX the default PCE action,
// KIT_ACTION_IPV6MC_INDEX the IPv6 multicast default) in layout A, two
// words, and moves *index on by one; GT_BAD_PARAM past the table.
inline constexpr uint32_t KIT_ACTION_DEFAULT_INDEX = 2048;
inline constexpr uint32_t KIT_ACTION_IPV6MC_INDEX = 2049;
GT_STATUS gtActionHwRead(uint8_t device, uint32_t *words, uint32_t *index);
// The hardware PCE table of a device: the next valid PCE at or after
// *index (over all PCLs, by search-memory position), its record (52 bytes:
// bytes 0-17 value, 16 bit 0 the valid bit, 20-37 mask, 40-47 the action
// in layout B), *index one past it; GT_NO_MORE past the last. tableKind 5.
inline constexpr uint32_t KIT_PCE_HW_RECORD_BYTES = 52;
GT_STATUS gtCorePclTwistDPceTableDataMaskActionGetNextHwData(uint8_t device, uint32_t tableKind, uint8_t *record,
                                                             uint32_t *index);
