// The unit's IP traffic filter against nftables on forward_bench's rig.
#pragma once

// Runs both halves once and prints their figures (as root); 0 on success.
int IpFilterSideBySide();
