// The start-up line every AddressSpace of the kernel image prints once the
// framework reports the whole unit started.
#include "char_session.h"
#include "kernel.h"
#include "svr_addrspace.h"
#include "svr_context.h"

void KernelStartupCompleteCheck(BOOL *reported)
{
    if (*reported || !SvrStartupComplete())
        return;
    *reported = TRUE;
    charSessionT session{};
    CharSessionOpenStartup(&session);
    CharSessionPrintfDirect(&session, "%s: start-up complete\r\n", SvrGetAddressSpaceName());
    CharSessionClose(&session);
    // The application's login prompt waits for this line.
    SvrStartupReportedSignal();
}
