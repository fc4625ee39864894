// Routing of path state: the interfaces a sender's Path goes out of
// (unicast: the route to the destination; multicast: every multicast
// interface but the incoming one), which of a multicast sender's path
// states forwards (the one that arrived on the interface towards the
// sender), and the local repair that resends a Path when its interfaces
// changed.
#include "ipgip.h"
#include "ipgutl.h"
#include "rsvpint.h"

namespace {

constexpr uint32_t MULTICAST_SEND_f = 0x2;  // ipIntT multicastMode: forwards multicast

// The new outgoing interfaces of one path state. Main loop only, and
// nothing called while they are in use processes a message.
rsvpIfCodeT codes_f[RSVP_IF_TABLE_SIZE];

// Every IP interface with an address that forwards multicast, but the one
// the Path came in on.
uint32_t multicastCodes_f(const rsvpPathStateT *path, rsvpIfCodeT *codes)
{
    const uint32_t inIndex = rsvpIfCodeIndex(path->inIfCode);
    uint32_t count = 0;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        if (index == IP_INT_LOCAL_INDEX || index == inIndex)
            continue;
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr || (ipInt->multicastMode & MULTICAST_SEND_f) == 0)
            continue;
        const ipLogIntT *primary = ipLogIntPrimaryGet(ipInt);
        if (primary == nullptr || primary->address == 0)
            continue;
        codes[count++] = rsvpIfCode(index, primary->number, 0);
    }
    return count;
}

uint32_t unicastCodes_f(const rsvpSessionT *session, rsvpIfCodeT *codes)
{
    if (ipAddressIsOwn(session->destAddress) != 0) {
        codes[0] = RSVP_IF_CODE_LOCAL;
        return 1;
    }
    uint32_t source = 0;
    codes[0] = rsvpRouteIfCode(session->destAddress, &source);
    return codes[0] != 0 ? 1 : 0;
}

bool listHolds_f(utlListT list, const rsvpIfCodeT *codes, uint32_t count)
{
    if (utlListCountGet(list) != count)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (rsvpOutIfListHas(list, codes[i]) == 0)
            return false;
    return true;
}

// The state takes the new interfaces when they differ from its own, and
// resends its Path a little later.
void listAssign_f(rsvpPathStateT *path, const rsvpIfCodeT *codes, uint32_t count)
{
    if (listHolds_f(path->outIfList, codes, count))
        return;
    rsvpAddressListClear(path->outIfList);
    for (uint32_t i = 0; i < count; ++i)
        rsvpAddressListAdd(path->outIfList, codes[i]);
    rsvpLocalRepairStart(path);
}

void deactivate_f(rsvpPathStateT *path)
{
    rsvpAddressListClear(path->outIfList);
    path->inactive = 1;
}

bool sameSender_f(const rsvpPathStateT *a, const rsvpPathStateT *b)
{
    return a->senderAddress == b->senderAddress && a->senderPort == b->senderPort;
}

// The first other state of the sender that forwards, or the first other
// one that arrived on `inIfCode` (when not 0).
rsvpPathStateT *otherState_f(const rsvpPathStateT *path, rsvpIfCodeT inIfCode)
{
    utlListIterT it;
    utlListIterInit(&it, path->session->pathList);
    while (utlListIterValid(&it)) {
        auto *other = reinterpret_cast<rsvpPathStateT *>(utlListIterNext(&it));
        if (other == path || !sameSender_f(other, path))
            continue;
        if (inIfCode == 0 ? other->inactive == 0 : rsvpIfCodeSame(other->inIfCode, inIfCode) != 0)
            return other;
    }
    return nullptr;
}

// A multicast sender forwards through one of its path states: the one that
// arrived on the interface towards the sender. A state that arrives there
// takes the sender's interfaces over (and becomes the active one, on a
// VLAN too: a state that holds the interfaces but stayed inactive would
// never have its reservations refreshed upstream); one arriving elsewhere
// forwards nothing.
void multicastAssign_f(rsvpPathStateT *path, const rsvpIfCodeT *codes, uint32_t count)
{
    const rsvpIfCodeT rpf = rsvpPathRpfIfCode(path->senderAddress);
    rsvpPathStateT *active = path->inactive == 0 ? path : otherState_f(path, 0);
    if (rpf != 0 && rsvpIfCodeSame(path->inIfCode, rpf) != 0) {
        if (active != nullptr && active != path) {
            const utlListT taken = active->outIfList;
            active->outIfList = path->outIfList;
            path->outIfList = taken;
            deactivate_f(active);
        }
        path->inactive = 0;
        listAssign_f(path, codes, count);
        return;
    }
    if (active == path) {
        deactivate_f(path);
        rsvpPathStateT *onRpf = rpf != 0 ? otherState_f(path, rpf) : nullptr;
        if (onRpf != nullptr) {
            onRpf->inactive = 0;
            listAssign_f(onRpf, codes, count);
        }
        return;
    }
    if (active != nullptr)
        listAssign_f(active, codes, count);
}

}  // namespace

bool rsvpHopIsRemote(uint32_t address)
{
    return address != 0 && ipAddressIsOwn(address) == 0;
}

rsvpIfCodeT rsvpPathRpfIfCode(uint32_t senderAddress)
{
    if (ipAddressIsOwn(senderAddress) != 0)
        return RSVP_IF_CODE_LOCAL;
    uint32_t source = 0;
    return rsvpRouteIfCode(senderAddress, &source);
}

const rsvpPathStateT *rsvpPathStateRoutedTo(const rsvpSessionT *session, rsvpIfCodeT ifCode, rsvpPathTestT want,
                                            uintptr_t argument)
{
    utlListIterT it;
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it)) {
        const auto *path = reinterpret_cast<const rsvpPathStateT *>(utlListIterNext(&it));
        if (rsvpOutIfListHas(path->outIfList, ifCode) != 0 && (want == nullptr || want(path, argument)))
            return path;
    }
    return nullptr;
}

void rsvpPathRouteCalc(rsvpPathStateT *path)
{
    const rsvpSessionT *session = path->session;
    if (session->multicast == 0) {
        listAssign_f(path, codes_f, unicastCodes_f(session, codes_f));
        return;
    }
    multicastAssign_f(path, codes_f, multicastCodes_f(path, codes_f));
}

void rsvpPathSendAll(rsvpPathStateT *path)
{
    if (path->sendTtl == 0)
        return;
    utlListIterT it;
    utlListIterInit(&it, path->outIfList);
    while (utlListIterValid(&it)) {
        const auto code = static_cast<rsvpIfCodeT>(utlListIterNext(&it));
        if (!rsvpIfCodeIsLocal(code))
            rsvpPathSend(path, code);
    }
}

void rsvpLocalRepairStart(rsvpPathStateT *path)
{
    if (utlTimerIsRunning(&path->localRepairTimer) != 0)
        return;
    utlTimerTimeoutSet(&path->localRepairTimer, RSVP_LOCAL_REPAIR_TICKS);
    utlTimerStart(&path->localRepairTimer);
}

void rsvpLocalRepair(uintptr_t argument)
{
    auto *path = reinterpret_cast<rsvpPathStateT *>(argument);
    if (rsvpEnabled_g == 0)
        return;
    rsvpTimerDebugPath("Timer Local Repair", path);
    rsvpPathSendAll(path);
}
