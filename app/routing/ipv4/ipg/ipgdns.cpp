// Host-name look-ups before the resolver exists: the name server setting
// is read, every look-up fails.
#include "ipgdns.h"

#include "ipg.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

uint32_t ipgDnsServerGet()
{
    return ipGlobal_g.primaryNameServer;
}

uint32_t ipDnsResolve(const char *, uint32_t *address)
{
    *address = 0;
    return 0;
}

void ipDnsTtyLookup(uint32_t, uint32_t tty, const char *)
{
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    utlMsgPrint(static_cast<utlPrintHandleT>(tty),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IP_MODULE_ID, IP_MSG_RESOLVE_FAILED));
}
