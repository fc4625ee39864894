// Output leaving the print engine for the host: the configuration-file slot
// that output handle 11 writes to, and the console's synchronous write.
#include <cstdio>

#include "sysmod.h"

fileDescT *sysOutputRedirectFile_g = nullptr;
uint32_t sysOutputRedirectErrors_g = 0;

void asynConsoleWrite(const char *text)
{
    if (text == nullptr) {
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}
