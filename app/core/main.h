// The application image's start: the task "Main" and the five application
// threads that join the framework beside it.
#pragma once

#include <cstdint>

// The start-up of the task "Main"; never returns.
void MainTaskBody(uintptr_t argument);

// Creates and runs the interrupt-dispatch task and the four application
// threads. Each registers with the framework, reports its start-up done and
// then serves its framework events.
void MainThreadsStart();

// Serves the calling non-framework thread's framework events: at most
// `maximum` a pass, sleeping briefly when a pass found nothing. Never returns.
[[noreturn]] void MainEventsServe(uint32_t maximum, void (*eachPass)());
