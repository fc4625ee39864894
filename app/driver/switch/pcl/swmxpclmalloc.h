// The PCE allocator: places the database's rules as PCEs in the kit's PCLs
// of a management instance's device. It makes, grows, moves, refreshes
// and removes PCLs and profiles, creates the kit actions of rules, binds
// ports to PCLs and adds and deletes rule blocks. 0 success; -198 refused
// (a missing record or device); -200 a failed kit call or no memory.
#pragma once

#include <cstdint>

#include "swmxpclmdb.h"
#include "switchkit_pce.h"

struct swmxDynT;

// The work record of one PCL during a rule-block add or delete; the
// records of one call are a list through ptrNext.
struct pclAllocInfo {
    pclAllocInfo *ptrNext;
    uint8_t mgmtProfileIndex;  // 0xFF until the PCL record is read
    uint16_t mgmtDbPclIndex;   // SWMX_PCL_NO_PCL until then
    utlListT ruleList;
    uint32_t numEntries;
    uint32_t userId;  // SWMX_PCL_ANY_USER in a record made for removal
    uint16_t mgmtPclRuleIndex;
    uint32_t blockNumEntries;
    pclRuleInfoT *ruleChain;
    uint32_t pssProfileId;
    uint32_t pssPclId;
    uint32_t allocatedSize;
    uint32_t pceIndex;
};

// The kit's profile request as a profile is made from match information.
struct swmxPclProfileRequestT {
    kitPclProfileEntryT entries[KIT_PCL_PROFILE_ENTRIES];
    uint32_t numEntries;
};

// Shared helpers: free a list of heap records linked through their first
// word; free an array of PCE blocks with their filters (never the shared
// empty filter); count the kit's actions.
void swmxPclRecordChainFree(void *first);
void swmxPclPceBlocksFree(pceBlockT *blocks, uint32_t count);
extern pceFilterFieldT pceEmptyFilter;
int32_t swmxPclActionCountGet(uint32_t *count);

// Actions.
void swmxPclActionSetDefault(swmxPclActionT *action);
int32_t swmxPclAllocatorCreatePceAction(uint32_t devNum, const swmxPclActionT *action, uint32_t *actionId);
int32_t swmxPclAllocatorRuleCreatePceActions(uint32_t devNum, pclRuleInfoT *rule);
int32_t swmxPclAllocatorRuleChainCreatePceActions(uint32_t devNum, pclRuleInfoT *first);
int32_t swmxPclAllocatorRuleUpdatePceActions(uint32_t devNum, const swmxPclActionT *action, uint32_t actionId);
int32_t swmxPclAllocatorRemovePceActions(uint32_t devNum, uint32_t actionId);

// Start-up, profiles and PCLs.
int32_t swmxPclAllocatorInit(uint32_t numMgmtInst);
int32_t swmxPclAllocatorCreateDefaultActions(uint32_t numMgmtInst);
int32_t swmxPclAllocatorInitUserDefinedFields();
int32_t swmxPclAllocatorProfileMatchInfo2PssFieldSelect(const swmxPclProfileMatchInfoT matchInfo,
                                                        swmxPclProfileRequestT *request, uint32_t *numEntries);
int32_t swmxPclAllocatorProfileCreate(uint32_t mgmtInst, uint32_t profileIndex, const swmxPclProfileMatchInfoT matchInfo,
                                      uint32_t *pssProfileId);
int32_t swmxPclAllocatorProfileUpdate(uint32_t mgmtInst, uint32_t profileIndex, const swmxPclProfileMatchInfoT matchInfo,
                                      uint32_t *pssProfileId);
int32_t swmxPclAllocatorProfileRemove(uint32_t mgmtInst, uint32_t profileIndex, uint32_t pssProfileId);
int32_t swmxPclAllocatorPclCreate(uint32_t mgmtInst, uint32_t devNum, pclAllocInfo *allocInfo);
int32_t swmxPclAllocatorPclRemove(uint32_t mgmtInst, uint32_t devNum, pclAllocInfo *allocInfo);
uint32_t swmxPclFieldTypeIsL2(uint32_t fieldType);

// A chain's PCE blocks (one per rule, zero-filled by the caller; the
// caller sets the action ids).
int32_t swmxPclAllocatorRuleChainCreatePceBlockFields(uint32_t mgmtInst, const pclRuleInfoT *ruleChain,
                                                      pceBlockT *pceBlocks);

// Binding of ports to aggregates (trunks and port groups).
int32_t swmxPclAggregateAddPortBinding(swmxDynT *mxDynPt, uint32_t aggregateBindpointIndex,
                                       uint32_t portBindpointIndex);
int32_t swmxPclAggregateDeletePortBinding(swmxDynT *mxDynPt, uint32_t aggregateBindpointIndex,
                                          uint32_t portBindpointIndex);
int32_t swmxPclAllocatorAggregateAddPortBinding(uint32_t mgmtInstNum, uint8_t devNum,
                                                const swmxPclBindMapEntryT *pclBindingMap,
                                                uint32_t aggregateBindpointIndex, uint32_t portBindpointIndex);
int32_t swmxPclAllocatorAggregateDeletePortBinding(uint32_t mgmtInstNum, uint8_t devNum,
                                                   const swmxPclBindMapEntryT *pclBindingMap,
                                                   uint32_t portBindpointIndex);
// The effective PCL of a bind index in a map (one level of attachment) and
// the logical interface number of a port bind index on a device; false
// when the kit has no record of the device.
uint16_t swmxPclBindMapEffectivePcl(const swmxPclBindMapEntryT *map, uint32_t bindIndex);
bool swmxPclPortLogicalIf(uint32_t devNum, uint32_t portBindpointIndex, uint16_t *logicalIf);

// Moves, refresh and removal inside a PCL.
int32_t swmxPclAllocatorRefreshPclFromDatabase(uint32_t mgmtInst, uint32_t devNum, uint16_t mgmtDbPclIndex,
                                               uint32_t gapUserId, uint16_t gapRuleIndex, uint32_t gapSize);
int32_t swmxPclAllocatorPceMakeFreeBlockAtIndex(pclAllocInfo *allocInfo);
int32_t swmxPclAllocatorRuleBlockRemoveFromPcl(uint32_t mgmtInst, uint32_t devNum, uint16_t mgmtDbPclIndex,
                                               uint32_t userId, uint16_t ruleIndex, uint32_t count,
                                               uint32_t removeActions);

// Rule blocks: chainList's items are the first records of rule chains.
int32_t swmxPclAllocatorRuleBlockAdd(uint32_t mgmtInst, uint32_t devNum, utlListT chainList,
                                     const swmxPclBindMapEntryT *newBindingMap);
int32_t swmxPclAllocatorRuleBlockDelete(uint32_t mgmtInst, uint32_t devNum, utlListT chainList);

// 0 and the VID when the user rule matches on a VLAN ID on the device, 1
// (0 stored) when it does not; -198 or -199 on failure (nothing stored).
int32_t swmxPclRuleMatchesOnVid(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex, uint32_t *vid);
