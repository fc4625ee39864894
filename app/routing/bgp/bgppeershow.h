// The pieces the peer display and the template display share.
#pragma once

#include <cstdint>

#include "bgp.h"

// "Description ......... " and the text: "-" when empty, on the same line
// up to 55 characters, else on the next line indented by three spaces.
void bgpPeerDescriptionShow(uint32_t handle, const char *description);
// The minimum AS origination and route advertisement intervals and the
// local interface.
void bgpPeerPolicyLinesShow(uint32_t handle, const bgpPeerPolicyT *policy);
// The filtering block and the max prefix line.
void bgpPeerFilteringShow(uint32_t handle, const bgpPeerPolicyT *policy);
