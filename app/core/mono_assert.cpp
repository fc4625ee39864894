// The application's assertion: a report through the framework's boolean
// assertion, which prints it and ends in the fatal assertion trap.
#include "mono.h"
#include "utl_trap.h"

namespace {

const char *KindName(uint32_t kind)
{
    switch (kind) {
    case MONO_APP_ASSERT_FATAL:
        return "FATAL";
    case MONO_APP_ASSERT_DEBUG:
        return "DEBUG";
    default:
        return "UNKNOWN TYPE";
    }
}

}  // namespace

void monoAppAssertFail(uint32_t kind, const char *file, uint32_t line)
{
    UtlAssertTrue("FALSE", KindName(kind), file, line);
}
