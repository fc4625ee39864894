// Host-name look-ups for a TTY's TELNET command: one a TTY, the TTY
// waiting in state 3 until the answer puts it back at the command line,
// connected to the host when it was found.
#include <array>
#include <cstring>

#include "ipg.h"
#include "ipgnam.h"
#include "telnet.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

struct ttyLookupT {
    ipDnsRequestT request;
    uint32_t tty;
    char name[IP_DNS_NAME_MAX + 1];
};

std::array<ttyLookupT, IP_DNS_PENDING_MAX> lookups_f{};

void failed_f(uint32_t tty)
{
    ttyStateSet(tty, TTY_STATE_COMMAND);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    utlMsgPrint(static_cast<utlPrintHandleT>(tty),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IP_MODULE_ID, IP_MSG_RESOLVE_FAILED));
}

void done_f(ipDnsRequestT *request)
{
    ttyLookupT *lookup = static_cast<ttyLookupT *>(request->owner);
    const uint32_t tty = lookup->tty;
    lookup->tty = 0;
    // A TTY that left its wait (its session ended) takes no answer.
    if (ttyStateGet(tty) != TTY_STATE_BUSY)
        return;
    if (request->result == 0) {
        failed_f(tty);
        return;
    }
    ttyStateSet(tty, TTY_STATE_COMMAND);
    utlMsgPrint(static_cast<utlPrintHandleT>(tty), utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IP_MODULE_ID, IP_MSG_RESOLVED),
                request->address, 0u);
    telnetAddressT address{};
    address.family = TELNET_FAMILY_IPV4;
    address.ipv4 = request->address;
    telnetClientConnect(tty, &address, lookup->name, 0, 0);
}

}  // namespace

void ipDnsTtyLookup(uint32_t, uint32_t tty, const char *name)
{
    ttyLookupT *free = nullptr;
    for (ttyLookupT &lookup : lookups_f) {
        if (lookup.tty == tty) {
            // A TTY has one look-up: an earlier one is given up.
            ipDnsCancel(&lookup.request);
            lookup.tty = 0;
        }
        if (lookup.tty == 0 && free == nullptr)
            free = &lookup;
    }
    if (free == nullptr || name == nullptr || std::strlen(name) > IP_DNS_NAME_MAX) {
        failed_f(tty);
        return;
    }
    std::strcpy(free->name, name);
    free->request = {free, TELNET_MODULE_ID, done_f, 0, IP_DNS_TYPE_A, 0, free->name};
    free->tty = tty;
    if (ipDnsResolve(&free->request) == 0) {
        free->tty = 0;
        failed_f(tty);
    }
}
