// The snmp group's counters.
#include "snmp_stats.h"

#include <iterator>

#include "utllayout.h"

snmpCountersT snmpCounters_g{};

void snmpCountersInit()
{
    snmpCounters_g = snmpCountersT{};
    snmpCounters_g.snmpEnableAuthenTraps = SNMP_AUTHEN_TRAPS_DISABLED;
}

void snmpCountersClear()
{
    const uint32_t authenTraps = snmpCounters_g.snmpEnableAuthenTraps;
    snmpCounters_g = snmpCountersT{};
    snmpCounters_g.snmpEnableAuthenTraps = authenTraps;
}

void snmpCountersShow(uint32_t handle)
{
    const snmpCountersT &c = snmpCounters_g;
    const struct {
        const char *label;
        uint32_t value;
    } in[] = {{"inPkts", c.snmpInPkts},
              {"inBadVersions", c.snmpInBadVersions},
              {"inBadCommunityNames", c.snmpInBadCommunityNames},
              {"inBadCommunityUses", c.snmpInBadCommunityUses},
              {"inASNParseErrs", c.snmpInASNParseErrs},
              {"inTooBigs", c.snmpInTooBigs},
              {"inNoSuchNames", c.snmpInNoSuchNames},
              {"inBadValues", c.snmpInBadValues},
              {"inReadOnlys", c.snmpInReadOnlys},
              {"inGenErrs", c.snmpInGenErrs},
              {"inTotalReqVars", c.snmpInTotalReqVars},
              {"inTotalSetVars", c.snmpInTotalSetVars},
              {"inGetRequests", c.snmpInGetRequests},
              {"inGetNexts", c.snmpInGetNexts},
              {"inSetRequests", c.snmpInSetRequests},
              {"inGetResponses", c.snmpInGetResponses},
              {"inTraps", c.snmpInTraps}},
      out[] = {{"outPkts", c.snmpOutPkts},
               {"outTooBigs", c.snmpOutTooBigs},
               {"outNoSuchNames", c.snmpOutNoSuchNames},
               {"outBadValues", c.snmpOutBadValues},
               {"outGenErrs", c.snmpOutGenErrs},
               {"outGetRequests", c.snmpOutGetRequests},
               {"outGetNexts", c.snmpOutGetNexts},
               {"outSetRequests", c.snmpOutSetRequests},
               {"outGetResponses", c.snmpOutGetResponses},
               {"outTraps", c.snmpOutTraps}};
    static_assert(std::size(in) >= std::size(out));
    printMLineLabelVar(handle, 0, "SNMP counters");
    for (size_t row = 0; row < std::size(in); ++row) {
        printCounterCol1(handle, 1, nullptr, in[row].label, in[row].value);
        if (row < std::size(out))
            printCounterCol2(handle, 1, nullptr, out[row].label, out[row].value);
    }
}
