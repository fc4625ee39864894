// The debug-option registry: session keys and the options each enabled,
// in key order. It is made empty at start-up; the primitives that would
// fill it answer 9, so it stays empty.
#include <cstring>

#include "utl_container.h"
#include "xcvr_server_int.h"

namespace {

constexpr uint32_t sessionKeySize_f = 8;

struct xcvrDebugOptionT {
    uint8_t sessionKey[sessionKeySize_f];
    uint32_t optionMask;
};

utlContainerT *debugOptions_f = nullptr;

uint32_t sessionKeyCompare(const void *item, const void *other)
{
    const int order = std::memcmp(static_cast<const xcvrDebugOptionT *>(item)->sessionKey,
                                  static_cast<const xcvrDebugOptionT *>(other)->sessionKey,
                                  sessionKeySize_f);
    return order > 0 ? UTL_COMPARE_GREATER : order < 0 ? UTL_COMPARE_LESS : UTL_COMPARE_EQUAL;
}

}  // namespace

xcvrStatusT XcvrDiagnosticsMgmtInitialise()
{
    debugOptions_f = UtlContainerSortedCreate(sessionKeyCompare);
    return debugOptions_f != nullptr ? XCVR_STATUS_SUCCESS : XCVR_STATUS_FAILURE;
}
