// The chip QoS update's own records: the policy store (a copy of every
// policy attached to a port, trunk or QoS port group with its traffic
// classes, flow groups and classifier entries and the device resources each
// owns), the context a request's handler works in, the handlers of the
// dispatch, and the lines every handler prints.
#pragma once

#include <array>
#include <cstdint>

#include "qos.h"
#include "swi.h"
#include "swiqos.h"
#include "swmxint.h"
#include "swmxpcl.h"
#include "swmxqos.h"
#include "utllist.h"

// The QoS user of the policy-rule manager.
inline constexpr uint32_t SWMX_QOS_PCL_USER = 5;
inline constexpr uint32_t SWMX_QOS_TRUNK_SLOTS = 12;       // trunk group ids 1..12 at slot id - 1
inline constexpr uint32_t SWMX_QOS_PORT_GROUP_SLOTS = 33;  // port groups 1..32; slot 0 unused
inline constexpr uint32_t SWMX_QOS_POLICING_DEVICES = 128;
inline constexpr uint32_t SWMX_QOS_INSTANCES = 4;  // the rule-installed bytes, by switch instance number

// A conditioner id per switch instance number: a default traffic class or
// traffic class of a policy whose members lie on several devices meters on
// each device with a conditioner of that device. 0 where it has none.
using swmxQosCondIdsT = std::array<uint32_t, SWMX_QOS_INSTANCES>;
// A flag per switch instance number: the devices holding a rule's copies.
using swmxQosInstalledT = std::array<uint8_t, SWMX_QOS_INSTANCES>;
// The id on a switch instance's device; 0 for none.
inline uint32_t swmxQosCondIdOn(const swmxQosCondIdsT &ids, uint32_t instance)
{
    return instance < SWMX_QOS_INSTANCES ? ids[instance] : 0;
}

// The seven meter settings of a traffic class or the default traffic
// class, in the order of the SET value words (28 and 125).
struct swmxQosMeterT {
    uint32_t dropBwClass3;   // 0 pass red; else drop it
    uint32_t ignoreBwClass;  // 1 colour-blind; else colour-aware
    uint32_t maxBandwidth;   // peak kbps; -1 none
    uint32_t minBandwidth;   // committed kbps; -1 none
    uint32_t maxBurstSize;   // bytes
    uint32_t minBurstSize;
    uint32_t remarking;  // 0 USEDSCPMAP, 1 BWCLASS, 2 PRIORITY, 3 PRIO+BWCLASS, else NONE
};

// A classifier entry of a flow group; its flow group's list is sorted by
// classifier number (the second word), not by userIndex.
struct swmxQosClT {
    uint32_t userIndex;
    uint32_t classifier;
    uint32_t fgIndex;
    uint32_t tcIndex;
    std::array<uint8_t, SWMX_QOS_INSTANCES> ruleInstalled;
};

struct swmxQosFgT {
    uint32_t fgIndex;
    uint32_t tcIndex;
    utlListT classifierList;  // swmxQosClT by classifier number
    uint32_t premarking;      // -1 not set: the traffic class's applies
    uint32_t markValue;       // 0 not set: the traffic class's applies
    qosActionT action;        // QOS_ACTION_NONE: the traffic class's applies
};

struct swmxQosTcT {
    uint32_t tcIndex;
    utlListT flowGroupList;  // swmxQosFgT by fgIndex
    swmxQosMeterT meter;
    uint32_t markValue;   // 0..63
    uint32_t premarking;  // 0 USEMARKVALUE, 1 USEDSCP, -1 not set
    qosActionT action;
    uint32_t trafficCondId;            // on the device of the request that added the class
    swmxQosCondIdsT trafficCondIdOn;  // on every device of the policy
};

struct swmxQosPolicyT {
    utlListT trafficClassList;  // swmxQosTcT by tcIndex
    uint32_t firstPclUserIndex;
    uint32_t dtcPclUserIndex;  // firstPclUserIndex + the policy's classifier entries
    swmxQosMeterT dtcMeter;
    uint32_t dtcPremarking;
    qosActionT dtcAction;
    uint32_t dtcMarkValue;
    uint32_t dtcTrafficCondId;            // on the device of the request that attached the policy
    swmxQosCondIdsT dtcTrafficCondIdOn;  // on every device of the policy
    std::array<uint8_t, SWMX_QOS_INSTANCES> dtcRuleInstalled;
};

// Each record's value when made (zero-filled otherwise); the lists are new
// sorted lists of the record's kind.
swmxQosPolicyT *swmxQosPolicyCreate();
swmxQosTcT *swmxQosTcCreate(uint32_t tcIndex);
swmxQosFgT *swmxQosFgCreate(uint32_t fgIndex, uint32_t tcIndex);
swmxQosClT *swmxQosClCreate();
// Frees a record and, for the list owners, their emptied list (the
// caller has unlinked and freed what was in it).
void swmxQosPolicyFree(swmxQosPolicyT *policy);
void swmxQosTcFree(swmxQosTcT *tc);
void swmxQosFgFree(swmxQosFgT *fg);
void swmxQosClFree(swmxQosClT *cl);

// The module tables: cleared by swmxQosInitialise.
extern std::array<swmxQosPolicyT *, SWMX_QOS_TRUNK_SLOTS> swmxQosTrunkPolicy_f;
extern std::array<swmxQosPolicyT *, SWMX_QOS_PORT_GROUP_SLOTS> swmxQosPortGroupPolicy_f;
// 1 once policing was switched on for the kit device number; never cleared.
extern std::array<uint8_t, SWMX_QOS_POLICING_DEVICES> swmxQosPolicingEnabled_f;

// The slot of a trunk group id (1..12); null for ids outside it.
swmxQosPolicyT **swmxQosTrunkSlot(uint32_t trunkGroupId);

// Lookups: null when absent.
swmxQosTcT *swmxQosTcFind(const swmxQosPolicyT *policy, uint32_t tcIndex);
swmxQosFgT *swmxQosFgFind(const swmxQosTcT *tc, uint32_t fgIndex);
swmxQosClT *swmxQosClFind(const swmxQosFgT *fg, uint32_t classifier);
// Every classifier entry of a policy in walk order (traffic classes,
// their flow groups, their entries); stops early when fn answers false.
template <typename F> void swmxQosEachCl(swmxQosPolicyT *policy, F fn);
// The number of classifier entries of a policy.
uint32_t swmxQosClCount(const swmxQosPolicyT *policy);

// The policy slot of a port (qosPolicyByPort of its device); null for a
// port without a record or a device record.
swmxQosPolicyT **swmxQosPortSlot(absPortNumT port);

// The kind of a port: a trunk member first, then a port-group member.
enum swmxQosPortKindT : uint32_t { SWMX_QOS_STANDALONE, SWMX_QOS_TRUNK_MEMBER, SWMX_QOS_PORT_GROUP_MEMBER };
struct swmxQosPortGroupingT {
    swmxQosPortKindT kind;
    uint32_t trunkGroupId;  // a trunk member's
    uint32_t portGroup;     // a port-group member's (0 none)
};
// 0 and the port's kind; the code of switchPortGetPortGroup when its group
// cannot be read.
int32_t swmxQosPortGroupingGet(absPortNumT port, swmxQosPortGroupingT *grouping);

// The block shift of every policy after the one port P reaches, when P's
// policy's DTC rule goes (step -1, the removal's order: port walk, then the
// group tables) or comes (+1, the attach's: group tables, then port walk).
void swmxQosBlockShift(absPortNumT port, const swmxQosPortGroupingT &grouping, int32_t step);

// The context of one request, filled by the entry before the dispatch.
struct swmxQosCtxT {
    switchInstanceT *switchInstPt;
    swmxDynT *mxDynPt;
    swmxQosInfoT *infoPt;
    absPortNumT port;         // the request's; -3 for a port-less PID
    switchPortT *portRecord;  // null for a port-less PID
    swmxQosPolicyT *policy;   // the port's policy; null none
    uint32_t portGroup;       // 0 none
    uint8_t inPortGroup;
    swmxQosPortGroupingT grouping;
    swmxPclUserRuleT pclInfo;  // initialised by swmxPclInitialisePclInfo
    // The conditioner blocks the create calls fill (all zero at entry).
    std::array<uint32_t, 11> tcParams;
    std::array<uint32_t, 3> tcRemark;
    std::array<uint32_t, 4> tcRates;
};

// Handlers of the dispatch: each takes the context and answers the
// request's result.
int32_t swmxQosPolicyAttach(swmxQosCtxT *ctx);         // ADD 10
int32_t swmxQosTcAdd(swmxQosCtxT *ctx);                // ADD 100
int32_t swmxQosFgAdd(swmxQosCtxT *ctx);                // ADD 200
int32_t swmxQosClassifierAdd(swmxQosCtxT *ctx);        // ADD 205
int32_t swmxQosTrunkPortAdd(swmxQosCtxT *ctx);         // ADD 1350
int32_t swmxQosPolicyRemove(swmxQosCtxT *ctx);         // DELETE 10
int32_t swmxQosTrunkPortRemove(swmxQosCtxT *ctx);      // DELETE 1350
int32_t swmxQosTcRemove(swmxQosCtxT *ctx);             // DELETE 100
int32_t swmxQosFgRemove(swmxQosCtxT *ctx);             // DELETE 200
int32_t swmxQosClassifierRemove(swmxQosCtxT *ctx);     // DELETE 205
int32_t swmxQosClassifierRefresh(swmxQosCtxT *ctx);    // UPDATE 205
int32_t swmxQosMarkSet(swmxQosCtxT *ctx);              // SET 17, 26, 30, 112, 123, 127, 204, 206, 207
int32_t swmxQosMeterSet(swmxQosCtxT *ctx);             // SET 28, 125
int32_t swmxQosCountersGet(swmxQosCtxT *ctx);          // GET 29, 126
int32_t swmxQosQueueLengthsGet(swmxQosCtxT *ctx);      // GET 1304
int32_t swmxQosFabricQosGet(swmxQosCtxT *ctx);         // GET 1400
int32_t swmxQosCountersClear(swmxQosCtxT *ctx);        // SET 29, 126
int32_t swmxQosStormSet(swmxQosCtxT *ctx);             // SET 31, 128
int32_t swmxQosCosMapSet(swmxQosCtxT *ctx);            // SET 900, 950, 1000, 1100..1103
int32_t swmxQosFabricSet(swmxQosCtxT *ctx);            // SET 1400, 1401, 1402
int32_t swmxQosRedCurveAdd(swmxQosCtxT *ctx);          // ADD 300
int32_t swmxQosRedCurveDelete(swmxQosCtxT *ctx);       // DELETE 300
int32_t swmxQosRedParamSet(swmxQosCtxT *ctx);          // SET 305..314
int32_t swmxQosPortRedSet(swmxQosCtxT *ctx);           // SET 1202
int32_t swmxQosPortQueueSet(swmxQosCtxT *ctx);         // SET 1200, 1201, 1300..1303
// The rule of one classifier entry removed on the request's instance and
// every later user index of every affected policy closed up by one.
int32_t swmxQosClRuleRemove(swmxQosCtxT *ctx, swmxQosClT *cl);

// The action of a QoS rule: fills the four action fields of the request
// from a QoS action, finding or creating the outLif; 0 or more done.
int32_t swmxQosActionConfigure(swmxDynT *mxDynPt, swmxPclUserRuleT *pclInfoPt, qosActionT action);

// The port-group member ports that lie on the device; 0 or the failure of
// qosPortGroupPortMapGet.
int32_t swmxQosPortGroupMembersOnDevice(const swmxDynT *mxDynPt, uint32_t portGroup, switchPortMapT *members);

// The error line (bit 0x40 of the switch debug flags): "%s(%u) " with the
// bold banner and the number, then the message; and the trace line, when
// the switch trace filter selects the message's format text too.
void swmxQosError(uint32_t number, const char *format, ...);
void swmxQosTrace(const char *format, ...);
// A kit call's status as the request's result: 0 for GT_OK; else the error
// line numbered 1 with the source line and the status ("(%u)" then
// "code %u" in the format) and -300.
int32_t swmxQosKitResult(uint32_t status, const char *format, uint32_t line);

template <typename F> void swmxQosEachCl(swmxQosPolicyT *policy, F fn)
{
    utlListIterT tcs{};
    if (policy == nullptr || utlListIterInit(&tcs, policy->trafficClassList) != 0)
        return;
    while (utlListIterValid(&tcs)) {
        auto *tc = reinterpret_cast<swmxQosTcT *>(utlListIterNext(&tcs));
        utlListIterT fgs{};
        if (utlListIterInit(&fgs, tc->flowGroupList) != 0)
            continue;
        while (utlListIterValid(&fgs)) {
            auto *fg = reinterpret_cast<swmxQosFgT *>(utlListIterNext(&fgs));
            utlListIterT cls{};
            if (utlListIterInit(&cls, fg->classifierList) != 0)
                continue;
            while (utlListIterValid(&cls))
                if (!fn(tc, fg, reinterpret_cast<swmxQosClT *>(utlListIterNext(&cls))))
                    return;
        }
    }
}
