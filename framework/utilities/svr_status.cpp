// Names of framework statuses and operating-system errors for reports.
#include "svr_status.h"

#include <array>

#include "os_error.h"
#include "utl_container.h"
#include "utl_trap.h"

namespace {

constexpr char unrecognised_f[] = "(unrecognised error)";

// Indexed by status value; 1 and 34 have no name.
constexpr std::array<const char *, 37> statusNames_f = {
    "SVR_STATUS_SUCCESS",
    nullptr,
    "SVR_STATUS_NULL_POINTER",
    "SVR_STATUS_INVALID_HANDLE",
    "SVR_STATUS_PARAMETER_OUT_OF_RANGE",
    "SVR_STATUS_INVALID_PARAMETER",
    "SVR_STATUS_INVALID_TRANSACTION_STATE",
    "SVR_STATUS_INVALID_TRANSACTION_TYPE",
    "SVR_STATUS_INTRA_THREAD_RX_NOT_ALLOWED",
    "SVR_STATUS_INTRA_THREAD_TX_NOT_ALLOWED",
    "SVR_STATUS_THREAD_NOT_INITIALISED",
    "SVR_STATUS_THREAD_ALREADY_REGISTERED",
    "SVR_STATUS_TRANSACTION_ALREADY_IN_PROGRESS",
    "SVR_STATUS_NO_PARAMETER",
    "SVR_STATUS_INVALID_PARAMETER_TYPE",
    "SVR_STATUS_PARAMETER_SIZE_TOO_SMALL",
    "SVR_STATUS_SERVER_UNAVAILABLE",
    "SVR_STATUS_COMMUNICATION_CHANNEL_LOST",
    "SVR_STATUS_INVALID_TIMER_STATE",
    "SVR_STATUS_EVENT_ALREADY_REGISTERED",
    "SVR_STATUS_MESSAGE_NOT_CLEARED",
    "SVR_STATUS_MESSAGE_TOO_LARGE",
    "SVR_STATUS_MESSAGE_NOT_ALIGNED",
    "SVR_STATUS_SERVER_SPECIFIC_ERROR",
    "SVR_STATUS_INVALID_CALLING_THREAD",
    "SVR_STATUS_TWO_WAY_NON_BLK_NOT_SUPPORTED",
    "SVR_STATUS_NOTIFICATIONS_NOT_SUPPORTED",
    "SVR_STATUS_CLIENT_INTERRUPT_MSG_QUEUE_IS_FULL",
    "SVR_STATUS_RESOURCE_EXHAUSTED",
    "SVR_STATUS_MESSAGE_CANNOT_CONTAIN_OS_OBJECT",
    "SVR_STATUS_INVALID_CONTAINER_STATE",
    "SVR_STATUS_NO_MESSAGE",
    "SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE",
    "SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED",
    nullptr,
    "SVR_STATUS_FRAMEWORK_ERROR",
    "SVR_STATUS_OS_ERROR",
};

}  // namespace

const char *SvrStatusNameGet(int32_t status)
{
    if (status < 0 || static_cast<size_t>(status) >= statusNames_f.size())
        return unrecognised_f;
    const char *name = statusNames_f[static_cast<size_t>(status)];
    return name != nullptr ? name : unrecognised_f;
}

const char *SvrOsErrorNameGet(int32_t osError)
{
    const char *name = OsErrorName(osError);
    return name != nullptr ? name : unrecognised_f;
}

svrStatusT SvrContainerStatusConvert(uint32_t containerStatus)
{
    switch (containerStatus) {
    case UTL_CONTAINER_STATUS_OK:
        return SVR_STATUS_SUCCESS;
    case UTL_CONTAINER_STATUS_BUSY:
        return SVR_STATUS_INVALID_CONTAINER_STATE;
    default:
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
        return SVR_STATUS_FRAMEWORK_ERROR;
    }
}
