// The application image's test settings, read once at its start.
#pragma once

#include "svr_context.h"

// Reads the test settings of the image (see main_unload.cpp).
void MainTestHooksRead();

// Reads the test faults of the image (see main_test_fault.cpp) and gives
// Main what they need.
void MainTestFaultRead();

// The unload callback the named thread registers with: nullptr unless a test
// asked for one on that thread.
svrUnloadCallbackT MainUnloadCallbackGet(const char *threadName);
