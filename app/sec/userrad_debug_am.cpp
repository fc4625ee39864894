// The access manager's trace line with the AM debug option: the operation,
// the session's trace name and state in fixed-width fields, and the result.
#include "userradint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OPERATION_WIDTH_f = 17;
constexpr uint32_t NAME_WIDTH_f = 4;
constexpr uint32_t STATE_WIDTH_f = 13;

}  // namespace

void radiusAMTrace(const char *operation, const radiusAMT *session, uint32_t result)
{
    if ((radiusDebugFlags_g & RADIUS_DEBUG_AM) == 0 || session == nullptr)
        return;
    utlPrint(radiusDebugHandle_g, "\r\n%w %w %w %u", operation, OPERATION_WIDTH_f, session->traceName, NAME_WIDTH_f,
             radiusAMStateName(session->amState), STATE_WIDTH_f, result);
}
