// What the components of services that serve no primitive yet share: a
// table of callbacks whose start-up registers nothing. Such a component
// exists only so that its named interface exists and clients find it.
#pragma once

#include "svr_api.h"

// The callbacks of a component that registers no primitive, for
// SvrComponentCreate or SvrComponentCreateV2.
const svrRequiredInterfaceT *ShellGetRequiredInterface();
