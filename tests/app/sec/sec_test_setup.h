// The process-wide start-up the security module's test programs share: the
// buffer pool and the utilities, made once whichever fixture runs first
// (the command driver's fixture makes them through the same routine).
#pragma once

#include "../support/app_utilities_ready.h"

inline void secTestUtilitiesReady() { appTestUtilitiesReady(); }
