// The UDP helper's state and life cycle: start-up and purge, the switch the
// output paths read, and the UDP registrations of its ports, one per port
// shared by every interface that has the port.
#include "ipg.h"
#include "ipgcmd.h"
#include "ipghelpint.h"
#include "utlmsg.h"

ipgHelperStateT ipgHelper_g{};

namespace {

constexpr uint32_t MSG_NO_MORE_f = 273;

// Calls `each` for every port record of every interface.
template <typename eachT>
void portsWalk_f(eachT each)
{
    for (auto *helperInt = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); helperInt != nullptr;
         helperInt = ipgHelperNext(&ipgHelper_g.interfaces, helperInt)) {
        for (auto *helperPort = ipgHelperNext<ipgHelperPortT>(&helperInt->ports, nullptr); helperPort != nullptr;
             helperPort = ipgHelperNext(&helperInt->ports, helperPort))
            each(helperPort);
    }
}

// Closes a registration only while it is still the helper's own.
void registrationClose_f(ipUdpPortT *registration)
{
    if (registration != nullptr && registration->inUse != 0 && registration->receive == ipgHelperForward)
        ipUdpClose(registration);
}

// Every record back to its free list, every registration closed.
void recordsFree_f()
{
    portsWalk_f([](ipgHelperPortT *helperPort) {
        registrationClose_f(helperPort->registration);
        helperPort->registration = nullptr;
    });
    while (auto *helperInt = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr))
        ipgHelperIntFree(helperInt);
}

}  // namespace

void ipgHelperInit()
{
    if (ipgHelper_g.intRecords.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&ipgHelper_g.intRecords, sizeof(ipgHelperIntT));
        utlFreeListCreate(&ipgHelper_g.portRecords, sizeof(ipgHelperPortT));
        utlFreeListCreate(&ipgHelper_g.destRecords, sizeof(ipgHelperDestT));
        utlQueueInit(&ipgHelper_g.interfaces);
    }
    ipgHelperPurge();
}

void ipgHelperPurge()
{
    recordsFree_f();
    utlQueueInit(&ipgHelper_g.interfaces);
    ipgHelper_g.state = IPG_HELPER_DISABLED;
}

uint32_t ipgHelperEnabled() { return ipgHelper_g.state == IPG_HELPER_ENABLED ? 1 : 0; }

uint32_t ipgHelperPortRegister(uint32_t port, uint32_t operation)
{
    switch (operation) {
    case IPG_HELPER_OPEN: {
        ipUdpPortT *registration = ipUdpOpen(ipgHelperForward, static_cast<uint16_t>(port),
                                             static_cast<uint16_t>(port), IPG_HELPER_UDP_OWNER);
        if (registration == nullptr)
            return 0;
        portsWalk_f([&](ipgHelperPortT *helperPort) {
            if (helperPort->port == port)
                helperPort->registration = registration;
        });
        return 1;
    }
    case IPG_HELPER_CLOSE: {
        ipUdpPortT *registration = nullptr;
        portsWalk_f([&](ipgHelperPortT *helperPort) {
            if (helperPort->port != port)
                return;
            if (registration == nullptr)
                registration = helperPort->registration;
            helperPort->registration = nullptr;
        });
        registrationClose_f(registration);
        return 1;
    }
    case IPG_HELPER_RELEASE: {
        uint32_t holders = 0;
        ipgHelperPortT *last = nullptr;
        portsWalk_f([&](ipgHelperPortT *helperPort) {
            if (helperPort->port == port) {
                ++holders;
                last = helperPort;
            }
        });
        if (holders == 1) {
            registrationClose_f(last->registration);
            last->registration = nullptr;
        }
        return 1;
    }
    default:
        return 1;
    }
}

void ipgHelperStart(const cmdContextT *context)
{
    for (auto *helperInt = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); helperInt != nullptr;
         helperInt = ipgHelperNext(&ipgHelper_g.interfaces, helperInt))
        helperInt->inPackets = helperInt->inNoDestination = 0;
    portsWalk_f([](ipgHelperPortT *helperPort) { helperPort->outPackets = 0; });
    portsWalk_f([&](ipgHelperPortT *helperPort) {
        if (helperPort->registration == nullptr && ipgHelperPortRegister(helperPort->port, IPG_HELPER_OPEN) == 0)
            ipgCmdMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_NO_MORE_f, "UDP ports");
    });
}

void ipgHelperStop()
{
    for (auto *helperInt = ipgHelperNext<ipgHelperIntT>(&ipgHelper_g.interfaces, nullptr); helperInt != nullptr;
         helperInt = ipgHelperNext(&ipgHelper_g.interfaces, helperInt))
        helperInt->inPackets = helperInt->inNoDestination = 0;
    portsWalk_f([](ipgHelperPortT *helperPort) {
        if (helperPort->registration != nullptr)
            ipgHelperPortRegister(helperPort->port, IPG_HELPER_CLOSE);
    });
}
