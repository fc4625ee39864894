// The policy-rule manager's entry points: its users (MLD snooping, DHCP
// snooping, ring protection, the IPv6 card, hardware filters, QoS) hand it
// chains of rule requests that it places as PCL rules on a device, at the
// global bind point or at a port, trunk or port group; it deletes them,
// changes their action, binds the member ports of trunks and port groups,
// and shows how much of the policy resources is used.
#pragma once

#include <cstdint>

#include "class.h"
#include "swmxpclm.h"
#include "utllist.h"

struct swmxDynT;
struct swmxPclBindMapEntryT;

// What a request's rule pointer names.
inline constexpr uint32_t SWMX_PCL_RULE_MATCH_INFO = 0;      // a ready matchInfo
inline constexpr uint32_t SWMX_PCL_RULE_CLASSIFIER = 1;      // a classRuleT
inline constexpr uint32_t SWMX_PCL_RULE_QOS_CLASSIFIER = 2;  // a swmxPclQosAttachT
inline constexpr uint32_t SWMX_PCL_RULE_UNSET = 3;           // as initialised

// Rule add results the callers tell apart: no room in the profiles or the
// rule space (the callers print message 341 for it).
inline constexpr int32_t SWMX_PCL_NO_ROOM = -299;
inline constexpr int32_t SWMX_PCL_NO_SUCH_RULE = -199;

// The rule the MLD snooping user keeps (its user index).
inline constexpr uint32_t SWMX_PCL_MLDSNOOP_RULE_ID = 0;

// A QoS classifier rule's bind point and classifier.
struct swmxPclQosAttachT {
    uint32_t matchAll;    // non-zero: every packet, the classifier not converted
    uint32_t attachType;  // SWMX_PCL_ATTACH_*
    uint32_t attachIntf;  // port on the device, port group or trunk id
    classRuleT classifier;
};

// One user rule request; requests of one call are chained through next.
struct swmxPclUserRuleT {
    swmxPclUserRuleT *next;
    uint32_t ruleType;  // SWMX_PCL_RULE_*
    const void *rule;   // what ruleType names
    swmxPclActionT action;
};

// Requests and their records.
int32_t swmxPclInitialisePclInfo(swmxPclUserRuleT *pclInfoPt);
int32_t swmxPclUserRuleCreate(swmxPclUserRuleT **request);
int32_t swmxPclUserRuleFree(swmxPclUserRuleT *request);
int32_t swmxPclMatchInfoCreate(pclMatchFieldT **matchInfo);
int32_t swmxPclMatchInfoFree(pclMatchFieldT *matchInfo);
// The packet type of a ready match information; 0.
int32_t swmxPclMatchInfoPktTypeGet(const pclMatchFieldT *matchInfo, uint32_t *packetType);

// The working list of a rule add or delete: chains of rule records, one
// per PCL, sorted by mgmtPclIndex.
uint32_t swmxPclChainListOrder(uintptr_t key, uintptr_t item);
uint32_t swmxPclChainListMatch(uintptr_t key, uintptr_t item);
uint32_t swmxPclChainFree(uintptr_t item, uintptr_t argument);
utlListT swmxPclChainListCreate();
void swmxPclChainListDestroy(utlListT *chainList);

// Rules. 0; -194 refused request or action; -198 bad argument or a failed
// database step; -199 no such rule; -200 no memory or a failed hardware
// step; -299 no room.
int32_t swmxPclRuleAdd(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex, const swmxPclUserRuleT *ruleChain,
                       uint8_t markFirstCopy);
int32_t swmxPclRuleDelete(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex);
int32_t swmxPclRuleUpdateAction(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex,
                                const swmxPclActionT *pclActionPt);
// 0 when the action can be a rule's; -194 refused.
int32_t swmxPclRuleCheckActions(const swmxPclActionT *pclActionPt);
// The markFirstCopy of a user that adds the same rule list on every device
// one device at a time: 1 (a new user rule, the later ones move up) unless
// the rule at that index exists on another device and not yet on this one.
uint8_t swmxPclFirstCopyOf(const swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex);
// Whether the user rule has a copy on the device's management instance.
bool swmxPclRuleOnDevice(const swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex);
// Destroys the PCL records newMap binds directly and the stored map does not.
void swmxPclMgmtDeleteNewPclRecords(uint32_t mgmtInst, const swmxPclBindMapEntryT *newMap);

// Start-up, once after the devices got their management instances; 0.
int32_t swmxPclManagerInit();

// A port joining or leaving a trunk's or a port group's PCL. 0; -198 bad
// device; -194 bad aggregate or port; the binding's own negative code.
int32_t swmxPclTrunkAddPort(swmxDynT *mxDynPt, uint32_t trunkId, uint32_t portOnDevice);
int32_t swmxPclTrunkDeletePort(swmxDynT *mxDynPt, uint32_t trunkId, uint32_t portOnDevice);
int32_t swmxPclPortGroupAddPort(swmxDynT *mxDynPt, uint32_t groupId, uint32_t portOnDevice);
int32_t swmxPclPortGroupDeletePort(swmxDynT *mxDynPt, uint32_t groupId, uint32_t portOnDevice);
// A port joining a trunk takes the trunk's PCL on its device when the
// trunk has one; a port leaving it drops the PCL it took. 0 when there is
// nothing to do, else as the port add or delete.
int32_t swmxPclTrunkMemberFollow(swmxDynT *mxDynPt, uint32_t trunkId, uint32_t portOnDevice, bool join);

// The resource usage display at an indent; 0, or the usage query's
// negative code with nothing printed.
int32_t swmxShowPCLResourceUsage(uint32_t handle, uint32_t indent);
