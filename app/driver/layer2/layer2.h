// The layer-2 protocols the switch and VLAN layers call: link aggregation,
// ring protection and GARP, each from its own header.
#pragma once

#include "garp.h"
#include "lacp.h"
#include "swi.h"
#include "zolt.h"

