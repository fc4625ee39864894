// The PCL lookup benchmark on the wire: 64-byte UDP frames/s from h1 to h2
// through the switch-chip model with the benchmark's 1,000 PCEs on h1's
// port, against Linux bridging the same veths with the same rules in an
// nftables netdev ingress chain and as tc u32 filters on h1's veth.
#pragma once

#include <cstdint>
#include <vector>

#include "pcl_lookup_rules.h"

// Registers the three runs; false (with the reason printed) when the
// namespaces cannot be made (not root, no `ip`).
bool PclWireRegister(const std::vector<pclBenchRuleT> &rules);
// Prints the model's frames/s over each Linux classifier's, and forgets
// the namespaces.
void PclWireReport();
