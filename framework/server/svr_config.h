// Settings of the framework that a unit may change.
#pragma once

// The password under which the kernel registers its device resources and the
// framework requests them. Set by QUILLON_RESOURCE_PASSWORD; never printed.
const char *SvrResourcePasswordGet();
