// The entropy sample of the CPU Ethernet interface: eight traffic counters
// of eth0, whose low bits nobody outside the unit can follow closely.
#include <cstring>

#include "eth.h"

bool ethEntropySample(uint8_t record[ETH_ENTROPY_SAMPLE_SIZE])
{
    const ethInstanceT *eth = ethInstanceGet(0);
    if (eth == nullptr)
        return false;
    const ifRecordT *ifRecord = eth->ifRecord;
    const uint32_t words[] = {ifRecord->ifInOctets,  ifRecord->ifInNUcastPkts,
                              eth->rxBroadcastOk,    ifRecord->ifInUnknownProtos,
                              ifRecord->ifOutOctets, eth->diag[ETH_DIAG_UNWANTED_MULTI],
                              eth->diag[ETH_DIAG_ETH_HIT], eth->dot3[ETH_DOT3_SINGLE_COLL]};
    static_assert(sizeof words == ETH_ENTROPY_SAMPLE_SIZE);
    std::memcpy(record, words, ETH_ENTROPY_SAMPLE_SIZE);
    return true;
}
