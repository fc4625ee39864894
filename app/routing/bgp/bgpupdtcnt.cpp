// The router's update counters and their display: a table of headings and
// counters in display order, each counter at its indent level.
#include "bgpupdt.h"
#include "utllayout.h"
#include "utlprint.h"

bgpUpdtCountersT bgpUpdtCounters_g;

namespace {

constexpr uint32_t RULE_WIDTH_f = 50;

// A row: a heading line (counter null) or a counter with its label and level.
struct rowT {
    const char *text;
    uint32_t bgpUpdtCountersT::*counter;
    uint32_t level;
};
using C = bgpUpdtCountersT;

constexpr rowT ROWS_f[] = {
    {"\r\n\r\n  Update Message:", nullptr, 0},
    {"Header too small", &C::headerTooSmall, 1},
    {"Header too long", &C::headerTooLong, 1},
    {"Withdrawn too long", &C::withdrawnTooLong, 1},
    {"Total Path too long", &C::totalPathTooLong, 1},
    {"\r\n\r\n  Prefix:", nullptr, 0},
    {"NLRI error", &C::nlriError, 1},
    {"Withdrawn errors", &C::withdrawnErrors, 1},
    {"Mask > 32bits", &C::maskOver32Bits, 2},
    {"Data too long", &C::prefixDataTooLong, 2},
    {"Invalid Address", &C::invalidAddress, 2},
    {"Path attributes", &C::pathAttributes, 1},
    {"Data shorter", &C::attribDataShorter, 2},
    {"Seen twice", &C::attribSeenTwice, 2},
    {"Missing mandatory", &C::missingMandatory, 2},
    {"Origin", &C::origin, 2},
    {"Length wrong", &C::originLengthWrong, 3},
    {"Flags wrong", &C::originFlagsWrong, 3},
    {"Unknown origin", &C::unknownOrigin, 3},
    {"AS path", &C::asPath, 2},
    {"Silently dropped", &C::silentlyDropped, 2},
    {"Flags wrong", &C::asPathFlagsWrong, 3},
    {"List get failed", &C::asPathListGetFailed, 3},
    {"Unknown Seg type", &C::asPathUnknownSegType, 3},
    {"Non-confed peer", &C::asPathNonConfedPeer, 3},
    {"Data too long", &C::asPathDataTooLong, 3},
    {"Data too short", &C::asPathDataTooShort, 3},
    {"AS path loop", &C::asPathLoop, 3},
    {"Confed seg order", &C::asPathConfedSegOrder, 3},
    {"Next hop", &C::nextHop, 2},
    {"Length wrong", &C::nextHopLengthWrong, 3},
    {"Flags wrong", &C::nextHopFlagsWrong, 3},
    {"Address Zero", &C::nextHopAddressZero, 3},
    {"Interface found", &C::nextHopInterfaceFound, 3},
    {"Med", &C::med, 2},
    {"Length wrong", &C::medLengthWrong, 3},
    {"Flags wrong", &C::medFlagsWrong, 3},
    {"Local preference", &C::localPref, 2},
    {"Length wrong", &C::localPrefLengthWrong, 3},
    {"Flags wrong", &C::localPrefFlagsWrong, 3},
    {"External peer", &C::localPrefExternalPeer, 3},
    {"Atomic aggregate", &C::atomicAggregate, 2},
    {"Length wrong", &C::atomicAggregateLengthWrong, 3},
    {"Flags wrong", &C::atomicAggregateFlagsWrong, 3},
    {"Aggregate", &C::aggregator, 2},
    {"Length wrong", &C::aggregatorLengthWrong, 3},
    {"Flags wrong", &C::aggregatorFlagsWrong, 3},
    {"Community", &C::community, 2},
    {"Length wrong", &C::communityLengthWrong, 3},
    {"Flags wrong", &C::communityFlagsWrong, 3},
    {"Originator", &C::originator, 2},
    {"Length wrong", &C::originatorLengthWrong, 3},
    {"Flags wrong", &C::originatorFlagsWrong, 3},
    {"From eBGP Peer", &C::originatorFromEbgpPeer, 3},
    {"Loops detected", &C::originatorLoops, 3},
    {"Cluster List", &C::clusterList, 2},
    {"Flags wrong", &C::asPathFlagsWrong, 3},  // one counter with the AS path's
    {"From eBGP Peer", &C::clusterListFromEbgpPeer, 3},
    {"Loops detected", &C::clusterListLoops, 3},
    {"Unknown Attributes", &C::unknownAttributes, 2},
    {"Flag wrong", &C::unknownFlagWrong, 3},
    {"Non-transitive", &C::unknownNonTransitive, 3},
    {"Transitive", &C::unknownTransitive, 3},
    {"\r\n\r\n  Memory:", nullptr, 0},
    {"Low memory drops", &C::lowMemoryDrops, 2},
    {"\r\n\r\n  Filter:", nullptr, 0},
    {"Path exclude", &C::pathExclude, 2},
    {"Prefix exclude", &C::prefixExclude, 2},
    {"Routemap exclude", &C::routemapExclude, 2},
    {"Route Selection Fail", &C::routeSelectionFail, 1},
    {"Match List empty", &C::matchListEmpty, 2},
    {"Select List empty", &C::selectListEmpty, 2},
    {"NextHop No Route", &C::nextHopNoRoute, 2},
    {"\r\n\r\n  Internal Control:", nullptr, 0},
    {"Control Pointers", &C::controlPointers, 2},
    {"Message Pointer", &C::messagePointer, 2},
    {"Dropped Pointer", &C::droppedPointer, 2},
};

}  // namespace

void bgpUpdtCountersShow(uint32_t handle)
{
    utlPrint(handle, "\r\nUpdate Counters:\r\n%r\r\n", '-', RULE_WIDTH_f);
    for (const rowT &row : ROWS_f) {
        if (row.counter == nullptr)
            utlPrint(handle, "%s", row.text);
        else
            printCounterVar(handle, 1, row.level, nullptr, row.text, "%u", bgpUpdtCounters_g.*row.counter);
    }
    utlPrint(handle, "\r\n");
}

void bgpUpdtCountersClear() { bgpUpdtCounters_g = {}; }
