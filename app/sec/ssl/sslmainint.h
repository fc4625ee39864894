// What the SSL module's own files share beyond sslmain.h.
#pragma once

#include <cstdint>

// Registers the module's SHOW DEBUG rows and its disable text.
void sslDebugRegister();
