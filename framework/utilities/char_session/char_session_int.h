// Character sessions: the state of one AddressSpace, shared by the files of
// the module.
#pragma once

#include <mutex>

#include "char_session.h"
#include "os.h"

struct charSessionStateT {
    BOOL initialised;
    // No unit and no UART service in the process: the console serves.
    BOOL console;
    std::mutex printfLock;
    char printfBuffer[CHAR_SESSION_PRINTF_BUFFER_SIZE + 1];
    // The boot-loader UART, procured on the first session that needs it.
    osObjectT bootloaderSemaphore;
    osObjectT bootloaderDevice;
    // The shared port-0 session of type-3 sessions, opened on first use.
    BOOL sharedOpen;
    uartPortHandleT shared;
    osObjectT uartThread;
};

extern charSessionStateT charSessionState_g;

inline constexpr int32_t CHAR_SESSION_NO_PORT = -1;
// The port word of a type-1 session on the process's own console.
inline constexpr int32_t CHAR_SESSION_CONSOLE_PORT = -2;

// The char-session status of a UART status.
uint32_t CharSessionStatusTranslate(uartStatusT status);
// The record as the UART client's port handle.
uartPortHandleT CharSessionHandleOf(const charSessionT *session);
// Procures the boot-loader semaphore and device once; TRUE when both are held
// (or the console serves in their place).
BOOL CharSessionBootloaderProcure();
// Writes the text to the boot-loader UART (or the console) under its
// semaphore; TRUE when it was written.
BOOL CharSessionBootloaderWrite(const char *text, uint32_t length);
