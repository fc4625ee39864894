// The application image's start: the task "Main" and the five application
// threads that join the framework beside it.
#pragma once

#include <cstdint>

#include "svr_context.h"

inline constexpr char MAIN_TASK_NAME[] = "Main";

// The start-up of the task "Main"; never returns.
void MainTaskBody(uintptr_t argument);

// Creates and runs the interrupt-dispatch task and the four application
// threads. Each registers with the framework, reports its start-up done and
// then serves its framework events.
void MainThreadsStart();

// Serves the calling non-framework thread's framework events: at most
// `maximum` a pass, sleeping briefly when a pass found nothing. Never returns.
[[noreturn]] void MainEventsServe(uint32_t maximum, void (*eachPass)());

// Reads the test settings of the image once, at its start (see main_unload.cpp).
void MainTestHooksRead();

// The unload callback the named thread registers with: nullptr unless a test
// asked for one on that thread.
svrUnloadCallbackT MainUnloadCallbackGet(const char *threadName);
