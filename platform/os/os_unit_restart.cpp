// Restart requests: any process of the unit asks the launcher to end every
// process of the unit and start it again under the same unit id.
#include <cerrno>
#include <sys/socket.h>

#include "os.h"
#include "os_unit_control.h"

osErrorT OsUnitRestartRequest()
{
    const char *unitId = OsUnitIdGet();
    if (unitId == nullptr || unitId[0] == '\0')
        return ResourceNotAvailable;
    osFdT connection;
    osErrorT error = OsUnitControlConnect(unitId, &connection);
    if (error != Success)
        return error;
    // A launcher that refuses the caller answers and closes at once, maybe
    // before the request is sent or read: its answer is read all the same,
    // past the reset the close reports first.
    const bool sent = ::send(connection.Get(), OS_UNIT_RESTART_REQUEST,
                             sizeof OS_UNIT_RESTART_REQUEST - 1, MSG_NOSIGNAL) >= 0;
    const int sendError = errno;
    unsigned char answer = OS_UNIT_ANSWER_REFUSED;
    ssize_t received = ::recv(connection.Get(), &answer, sizeof answer, 0);
    if (received < 0 && errno == ECONNRESET)
        received = ::recv(connection.Get(), &answer, sizeof answer, MSG_DONTWAIT);
    if (received > 0)
        return sent && answer == OS_UNIT_ANSWER_ACCEPTED ? Success : PermissionDenied;
    if (!sent)
        return OsErrorFromErrno(sendError);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? TimedOut : OsErrorFromErrno(errno);
    return ConnectionClosed;
}
