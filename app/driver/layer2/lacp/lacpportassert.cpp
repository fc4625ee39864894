// The module's fatal assertion.
#include "lacpint.h"

#include "mono.h"

void lacpAssertFail(const char *stem, uint32_t line)
{
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, stem, line);
    __builtin_trap();
}
