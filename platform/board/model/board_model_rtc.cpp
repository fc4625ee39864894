// Placeholder until the clock chip's model lands.
#include "board_model_rtc.h"

BOOL BoardModelRtcAttach() { return TRUE; }
