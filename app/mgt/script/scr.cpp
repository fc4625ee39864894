// The boot-script runner's state read by other modules.
#include "scr.h"

volatile uint32_t scrBootScriptActive_g = 0;
