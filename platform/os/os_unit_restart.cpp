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
    if (::send(connection.Get(), OS_UNIT_RESTART_REQUEST, sizeof OS_UNIT_RESTART_REQUEST - 1,
               MSG_NOSIGNAL) < 0)
        return OsErrorFromErrno(errno);
    unsigned char answer = OS_UNIT_ANSWER_REFUSED;
    const ssize_t received = ::recv(connection.Get(), &answer, sizeof answer, 0);
    if (received < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? TimedOut : OsErrorFromErrno(errno);
    if (received == 0)
        return ConnectionClosed;
    return answer == OS_UNIT_ANSWER_ACCEPTED ? Success : PermissionDenied;
}
