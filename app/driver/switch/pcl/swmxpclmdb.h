// The PCL management database: per management instance (one per packet
// processor with policy rules) its limits, its two profiles, the binding
// of PCLs to its bind points and its PCL records with their rule records;
// the map from user rules to where their copies lie; usage statistics.
// Reads return copies; a copied record shares the live list handles.
#pragma once

#include <cstdint>

#include "swmxpclm.h"
#include "utllist.h"

inline constexpr uint32_t SWMX_PCL_MAX_MGMT_INST = 4;
inline constexpr uint32_t SWMX_PCL_BIND_INDEXES = 109;
inline constexpr uint32_t SWMX_PCL_BIND_GLOBAL = 0;
inline constexpr uint32_t SWMX_PCL_BIND_TRUNK_FIRST = 1;   // trunkId
inline constexpr uint32_t SWMX_PCL_BIND_GROUP_FIRST = 13;  // groupId + 12
inline constexpr uint32_t SWMX_PCL_BIND_PORT_FIRST = 45;   // portOnDevice + 45
inline constexpr uint32_t SWMX_PCL_PROFILES = 2;
inline constexpr uint32_t SWMX_PCL_PACKET_TYPES = 4;
inline constexpr uint32_t SWMX_PCL_USERS = 6;
inline constexpr uint32_t SWMX_PCL_ANY_USER = 6;
inline constexpr uint16_t SWMX_PCL_NO_PCL = 0xFFFF;
inline constexpr uint16_t SWMX_PCL_NO_RULE = 0xFFFF;
inline constexpr uint32_t SWMX_PCL_NO_ID = 0xFFFFFFFF;
// Users of the manager.
inline constexpr uint32_t SWMX_PCL_USER_MLDSNOOP = 0;
inline constexpr uint32_t SWMX_PCL_USER_DHCPSNOOP = 1;
inline constexpr uint32_t SWMX_PCL_USER_ZOLT = 2;
inline constexpr uint32_t SWMX_PCL_USER_IPV6 = 3;
inline constexpr uint32_t SWMX_PCL_USER_HWFILTER = 4;
inline constexpr uint32_t SWMX_PCL_USER_QOS = 5;

// The match information of one profile: a row of slots per packet type.
using swmxPclProfileMatchInfoT = pclMatchFieldT[SWMX_PCL_PACKET_TYPES][SWMX_PCL_MAX_MATCH_FIELDS];

struct swmxPclProfileUsageT {
    uint16_t numRules;
    uint16_t numRulesPerPacketType[SWMX_PCL_PACKET_TYPES];
    uint16_t numRulesPerField[SWMX_PCL_PACKET_TYPES][SWMX_PCL_MAX_MATCH_FIELDS];
};

struct swmxPclMgmtProfileT {
    uint32_t pssProfileId;  // SWMX_PCL_NO_ID: not in the kit
    swmxPclProfileUsageT usageInfo;
    swmxPclProfileMatchInfoT inUseMatchInfo;
    swmxPclProfileMatchInfoT allocatedMatchInfo;
};

// attached 0: binding's low 16 bits are the PCL bound here (SWMX_PCL_NO_PCL
// none); attached non-zero: binding is the bind index this one follows.
struct swmxPclBindMapEntryT {
    uint8_t attached;
    uint32_t binding;
};
inline uint16_t swmxPclBindMapPclIndex(const swmxPclBindMapEntryT &entry)
{
    return uint16_t(entry.binding & 0xFFFF);
}

struct swmxPclMgmtInstT {
    uint32_t mgmtInstNum;
    uint8_t profileMgmtId;
    uint32_t numPcls;
    uint32_t numEntries;
    uint32_t maxNumPcls;
    uint32_t maxNumEntries;
    uint32_t devNum;
    uint32_t pclSizeGranularity;
    uint32_t pssProfileDefaultActionId;
    utlListT pclList;
    swmxPclBindMapEntryT pclBindingMap[SWMX_PCL_BIND_INDEXES];
    uint8_t bindIndexValid[SWMX_PCL_BIND_INDEXES];
    swmxPclMgmtProfileT *profileMatchInfo[SWMX_PCL_PROFILES];
};

struct swmxPclMgmtPclRecT {
    uint16_t mgmtDbPclIndex;
    uint8_t mgmtProfileIndex;  // 0xFF: none
    uint32_t numEntries;
    uint32_t pssPclId;
    uint32_t allocatedSize;
    uint32_t pssProfileId;
    utlListT ruleList;
};

struct swmxPclMgmtRuleRecT {
    uint32_t mgmtDbUserId;
    uint16_t mgmtDbRuleIndex;
    uint32_t userIndex;
    uint32_t bindIndexParentRule;
    uint32_t bindIndexChildRule;
    uint32_t pssPclId;
    uint32_t pssPclRuleIndex;
    uint32_t actionId;
    uint32_t pssProfileId;
    uint32_t packetType;
    pclMatchFieldT matchInfo[SWMX_PCL_MAX_MATCH_FIELDS];
    swmxPclActionT actions;
    swmxPclMgmtRuleRecT *prevSameRule;
    swmxPclMgmtRuleRecT *nextSameRule;
};

struct swmxPclRuleMappingT {
    uint8_t valid;
    uint8_t mgmtInst;
    uint32_t bindIndexParentRule;
    uint16_t mgmtPclIndex;
    uint16_t mgmtPclRuleIndex;
};

struct swmxPclUserInfo2MgmtRecT {
    uint32_t userId;
    uint32_t userIndex;
    uint32_t numBindings;
    uint32_t numPclRules;
    swmxPclRuleMappingT ruleMappings[SWMX_PCL_MAX_MGMT_INST][SWMX_PCL_BIND_INDEXES];
};

struct swmxPclMgmtDbT {
    uint32_t numMgmtInstances;
    uint32_t numPcls;
    uint32_t numEntries;
    uint32_t maxNumPcls;
    uint32_t maxNumEntries;
    utlListT userInfo2MgmtRecordMap;
    uint8_t sharedProfiles;
    swmxPclMgmtInstT instances[SWMX_PCL_MAX_MGMT_INST];
};
// Set by swmxPclMgmtDbInit; null before.
extern swmxPclMgmtDbT *swmxPclMgmtDb_g;

struct swmxPclDeviceUsageT {
    uint32_t numPcls;
    uint32_t maxNumPcls;
    uint32_t numEntries;
    uint32_t rulesPerUser[SWMX_PCL_USERS];
    uint32_t ruleSpaceUsed;
    uint32_t allocatedSpace;
    uint32_t maxNumEntries;
    uint32_t keyBytesUsed[SWMX_PCL_PROFILES][3];  // IPv4, IPv6, other Ethernet
    uint32_t maxKeyBytes;
};
struct swmxPclResourceUsageT {
    uint32_t numMgmtInstances;
    uint32_t numPcls;
    uint32_t maxNumPcls;
    uint32_t numEntries;
    uint32_t rulesPerUser[SWMX_PCL_USERS];
    uint32_t ruleSpaceUsed;
    uint32_t allocatedSpace;
    uint32_t maxNumEntries;
    uint32_t numActionsUsed;
    uint32_t totalRuleSpace;
    swmxPclDeviceUsageT devices[SWMX_PCL_MAX_MGMT_INST];
};

// Instances and PCL records. 0; 1 not found; -198 refused; -200 no memory.
void swmxPclMgmtDbInit(uint32_t numMgmtInst);
int32_t swmxPclMgmtDbInstRecordGetEntry(uint32_t mgmtInst, swmxPclMgmtInstT *instance);
int32_t swmxPclMgmtDbInstGetProfileMgmtId(uint32_t mgmtInst, uint8_t *profileMgmtId);
int32_t swmxPclMgmtDbInstRecordGetInUseProfile(uint32_t mgmtInst, uint32_t profileIndex,
                                               swmxPclProfileMatchInfoT matchInfo);
int32_t swmxPclMgmtDbInstRecordGetAllocatedProfile(uint32_t mgmtInst, uint32_t profileIndex,
                                                   swmxPclProfileMatchInfoT matchInfo);
int32_t swmxPclMgmtDbInstRecordGetProfileUsageInfo(uint32_t mgmtInst, uint32_t profileIndex,
                                                   swmxPclProfileUsageT *usageInfo);
int32_t swmxPclMgmtDbInstRecordSetProfileMatchInfo(uint32_t mgmtInst, uint32_t profileIndex,
                                                   const swmxPclProfileMatchInfoT matchInfo,
                                                   const swmxPclProfileUsageT *usageInfo);
int32_t swmxPclMgmtDbInstRecordGetPssProfileId(uint32_t mgmtInst, uint32_t profileIndex, uint32_t *pssProfileId);
int32_t swmxPclMgmtDbInstRecordSetPssProfileId(uint32_t mgmtInst, uint32_t profileIndex, uint32_t pssProfileId);
int32_t swmxPclMgmtDbInstRecordGetPclBindingMap(uint32_t mgmtInst, swmxPclBindMapEntryT *map);
int32_t swmxPclMgmtDbInstRecordSetPclBindingMap(uint32_t mgmtInst, const swmxPclBindMapEntryT *map);
int32_t swmxPclMgmtDbPclRecordCreate(uint32_t mgmtInst, uint16_t *mgmtDbPclIndex);
int32_t swmxPclMgmtDbPclRecordRead(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, swmxPclMgmtPclRecT *record);
int32_t swmxPclMgmtDbPclRecordReadOrFirst(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, swmxPclMgmtPclRecT *record);
int32_t swmxPclMgmtDbPclRecordWrite(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, const swmxPclMgmtPclRecT *record);
int32_t swmxPclMgmtDbPclRecordExists(uint32_t mgmtInst, uint16_t mgmtDbPclIndex);
int32_t swmxPclMgmtDbPclRecordGetNumRules(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t *numRules);
int32_t swmxPclMgmtDbPclRecordReadAllocInfo(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t *pssPclId,
                                            uint32_t *pssProfileId, uint32_t *allocatedSize);
int32_t swmxPclMgmtDbPclRecordWriteAllocInfo(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t pssPclId,
                                             uint32_t pssProfileId, uint32_t allocatedSize);
int32_t swmxPclMgmtDbPclRecordSetPssProfileId(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t pssProfileId);
int32_t swmxPclMgmtDbPclRecordSetMgmtProfileIndex(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint8_t profileIndex);
int32_t swmxPclMgmtDbPclRecordGetMgmtProfileIndex(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint8_t *profileIndex);
int32_t swmxPclMgmtDbPclRecordDestroy(uint32_t mgmtInst, uint16_t mgmtDbPclIndex);
int32_t swmxPclMgmtDbGetResourceUsage(swmxPclResourceUsageT *usage);

// Rule records and the user map. 0; 1 not found; -198; -199 (ReadNext's
// PCL not found); -200 no memory; -299 no room.
int32_t swmxPclMgmtDbRuleRecordRead(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                    uint16_t mgmtPclRuleIndex, swmxPclMgmtRuleRecT *record);
int32_t swmxPclMgmtDbRuleRecordWrite(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                     uint16_t mgmtPclRuleIndex, const swmxPclMgmtRuleRecT *record);
int32_t swmxPclMgmtDbPclRuleRecordReadNext(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                           uint16_t ruleIndex, swmxPclMgmtRuleRecT *record);
int32_t swmxPclMgmtDbRuleRecordGetPssIndexes(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                             uint16_t ruleIndex, uint32_t *pssPclId, uint32_t *pssPclRuleIndex,
                                             uint32_t *actionId);
int32_t swmxPclMgmtDbRuleRecordSetPssIndexes(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t userId,
                                             uint16_t ruleIndex, uint32_t pssPclId, uint32_t pssPclRuleIndex,
                                             uint32_t actionId);
int32_t swmxPclMgmtDbRuleRecordCreate(uint32_t mgmtInst, pclRuleInfoT *ruleInfo);
int32_t swmxPclMgmtDbRuleRecordDestroy(uint32_t mgmtInst, pclRuleInfoT *ruleInfo);
int32_t swmxPclMgmtDbFindMgmtRuleIndexForNewRule(uint32_t mgmtInst, pclRuleInfoT *ruleInfo);
int32_t swmxPclMgmtDbFindPssRuleIndexForNewRule(uint32_t mgmtInst, const pclRuleInfoT *ruleInfo,
                                                uint32_t *pssRuleIndex);
// chainList: a list whose items are the first records of rule chains.
int32_t swmxPclMgmtDbCheckSpaceForRuleChainList(uint32_t mgmtInst, utlListT chainList);
int32_t swmxPclMgmtDbGetGlobalRecordChainForBindIndex(uint32_t mgmtInst, uint32_t bindIndex, pclRuleInfoT **chain);
int32_t swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(uint32_t mgmtInst, uint32_t bindIndex, uint32_t *count);
int32_t swmxPclMgmtDbUser2MgmtRecordCheckExists(uint32_t userId, uint32_t userIndex);
int32_t swmxPclMgmtDbUser2MgmtRecordMapAddRecord(uint32_t mgmtInst, uint32_t userId, uint32_t userIndex,
                                                 uint16_t mgmtPclIndex, uint16_t ruleIndex, uint32_t numPclRules);
int32_t swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(uint32_t mgmtInst, uint32_t userId, uint32_t userIndex,
                                                      uint32_t bindIndex, uint32_t bindIndexParentRule,
                                                      uint16_t mgmtPclIndex, uint16_t mgmtPclRuleIndex);
int32_t swmxPclMgmtDbUser2MgmtRecordMapDeleteRuleMapping(uint32_t mgmtInst, uint32_t userId, uint32_t userIndex,
                                                         uint32_t bindIndex, uint16_t mgmtPclIndex,
                                                         uint16_t ruleIndex, uint32_t *recordStillExists);
// The user map's record of a user rule (a copy); 1 when none.
int32_t swmxPclMgmtDbUser2MgmtRecordRead(uint32_t userId, uint32_t userIndex, swmxPclUserInfo2MgmtRecT *record);
