// LOGOFF and LOGOUT: the session's user logs off. A serial port goes back
// to its login prompt; a network session ends.
#include "cmd.h"
#include "user.h"

int32_t userLogoffCommand(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    userLogoff(context->handle);
    return 1;
}
