// The policy-rule manager's own names: the source path its traces are
// filtered by and the keyword of its classifier traces.
#pragma once

// The path the build records for this manager's sources; a trace filter
// equal to it selects every trace of the manager.
inline constexpr char SWMX_PCLM_SOURCE[] = "driver/switch/pcl/swmxpclm";
// The filter keyword of the classifier check and conversion traces.
inline constexpr char SWMX_PCLM_TRACE_KEYWORD[] = "PclClassifier";

// Results of the manager's operations.
inline constexpr int32_t SWMX_PCL_OK = 0;
inline constexpr int32_t SWMX_PCL_NOTHING_TO_DO = 2;
inline constexpr int32_t SWMX_PCL_REFUSED_WITH_REASON = -193;
inline constexpr int32_t SWMX_PCL_BAD_ARGUMENT = -194;
inline constexpr int32_t SWMX_PCL_MISSING = -198;
inline constexpr int32_t SWMX_PCL_UNSUPPORTED = -200;

// The switch module's message that tells why a classifier cannot be a
// policy rule: "Classifier %u cannot be used for the following reason:\r\n %s".
inline constexpr uint32_t SWMX_PCL_MSG_CLASSIFIER_REASON = 326;

struct pclRuleInfoT;

// A new rule info record from the heap, as swmxPclRuleInfoChainFree and
// swmxPclExpandPortRanges free them: every slot free, packet type default,
// the indexes and ids that are chosen later at their "not yet" values.
pclRuleInfoT *swmxPclRuleInfoCreate();
// A new record, a copy of the given one with next and newUserRule 0.
pclRuleInfoT *swmxPclRuleInfoClone(const pclRuleInfoT *record);

// One aligned block of a port range: the ports p with p AND mask = value.
struct swmxPclPortPrefixT {
    swmxPclPortPrefixT *next;
    uint32_t value;
    uint32_t mask;
};
// Pushes the fewest aligned blocks that cover start to end (start not
// above end, both 16-bit) on the front of the list; callers pass span 0xFFFF.
void swmxPclPortRangeToPrefixList(uint32_t start, uint32_t end, uint32_t span, swmxPclPortPrefixT **head);
