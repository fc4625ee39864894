// The failover of the two-unit MSTP region against two Open vSwitch RSTP
// bridges cabled the same way (mstp_region_bench.cpp).
#pragma once

// Runs both, prints the medians and their ratio; 0 when both ran, 1 when
// either failed, 0 with a line saying why when root or OVS is missing.
int MstpRegionBench();
