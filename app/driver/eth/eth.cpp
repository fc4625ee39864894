// The least CPU Ethernet module: no instance exists yet, and its counters stand at 0.
#include "eth.h"

#include <algorithm>

ethInstanceT *ethInstanceTable_g[ETH_INSTANCE_LIMIT] = {};

uint32_t ethGetIfIndex(uint32_t instance, uint32_t *ifIndex)
{
    (void)instance;
    (void)ifIndex;
    return 0;
}

bool ethEntropySample(uint8_t record[ETH_ENTROPY_SAMPLE_SIZE])
{
    std::fill_n(record, ETH_ENTROPY_SAMPLE_SIZE, 0);
    return true;
}
