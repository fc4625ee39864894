// The address of an accepted account without one of its own: its name is
// looked up through the resolver and the answer completes the request.
// Each look-up in progress holds a slot; the slot's number, tagged, is the
// handle the resolver gives back.
#include <array>

#include "ipgnam.h"
#include "tty.h"
#include "user.h"
#include "user_authint.h"

namespace {

constexpr uint32_t LOOKUP_SLOTS = 16;
// Handles of the service's look-ups; the module's other look-ups use
// handles without this bit.
constexpr uint32_t LOOKUP_TAG = 0x80000000u;

std::array<userAuthRequestT *, LOOKUP_SLOTS> pending_f{};

}  // namespace

uint32_t userAuthLookupStart(userAuthRequestT *request, const char *name)
{
    uint32_t slot = 0;
    while (slot < LOOKUP_SLOTS && pending_f[slot] != nullptr)
        ++slot;
    if (slot == LOOKUP_SLOTS)
        return 0;
    // The answer may come before the resolver returns: the slot is taken first.
    pending_f[slot] = request;
    if (ipgDnsHostResolveUser(LOOKUP_TAG | slot, USER_MODULE_ID, name) != 0)
        return 1;
    pending_f[slot] = nullptr;
    return 0;
}

uint32_t userAuthLookupResolved(uint32_t handle, uint32_t found, uint32_t address)
{
    if ((handle & LOOKUP_TAG) == 0)
        return 0;
    const uint32_t slot = handle & ~LOOKUP_TAG;
    if (slot >= LOOKUP_SLOTS || pending_f[slot] == nullptr)
        return 1;
    userAuthRequestT *request = pending_f[slot];
    pending_f[slot] = nullptr;
    userAddressLookupDone(found, request, address);
    return 1;
}

void userAddressLookupDone(uint32_t found, userAuthRequestT *request, uint32_t address)
{
    userAuthResultT *result = request->result;
    if (found != 0) {
        result->code = USER_AUTH_OK;
        result->ipAddress = address;
        result->netmask = 0xFFFFFFFF;
        uint8_t kind = 0;
        ttyLoggedInGet(request->tty, &kind);
        const userAuthMethodT &tacacs = userAuthMethods_g.tacacs;
        // A TACACS login announces its address; that answer ends the request.
        if (result->source == USER_METHOD_TACACS && kind == USER_LOGIN_TACACS && tacacs.addressAnnounce != nullptr &&
            tacacs.addressAnnounce(request->tty, address, request) == USER_ANNOUNCE_SENT)
            return;
    }
    userAuthenticateDone(result, request);
}
