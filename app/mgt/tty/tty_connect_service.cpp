// Host ports and default services. A port session with a service name and
// no default-service flag offers that service as a host port; one with the
// flag is connected to its service by its first key or its line signal.
// Services are looked up by name in the service list.
#include <cctype>
#include <cstring>

#include "log.h"
#include "telnet.h"
#include "tty_connect.h"

utlListT ttyServiceList_g = nullptr;

namespace {

constexpr uint32_t LOG_LEVEL_SERVICE = 0;
constexpr int32_t PORT_FIELD_WIDTH = -3;  // left-aligned in 3 columns
constexpr char ILLEGAL_NAME[] = "Illegal default service name - asyn%U";
constexpr char NO_FREE_CONNECTION[] = "No free connections for default service - asyn%u";
constexpr char UNKNOWN_NAME[] = "Unknown default service name - asyn%u";
constexpr char NO_FREE_PORT[] = "No free service ports - %s";

bool nameLegal_f(const char *name)
{
    for (uint32_t index = 0; index < TTY_TEXT_MAX && name[index] != '\0'; ++index) {
        if (std::isalnum(static_cast<unsigned char>(name[index])) == 0)
            return false;
    }
    return true;
}

bool slotFree_f(const ttySessionT *session)
{
    for (const ttyConnectionT &slot : session->connections) {
        if (slot.peerModule == 0)
            return true;
    }
    return false;
}

uint32_t serviceMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *service = reinterpret_cast<const ttyServiceT *>(item);
    return strcasecmp(service->name, reinterpret_cast<const char *>(key)) == 0 ? UTL_LIST_MATCH : 0;
}

const ttyServiceT *serviceFind_f(const char *name)
{
    if (ttyServiceList_g == nullptr)
        return nullptr;
    const auto *service = reinterpret_cast<const ttyServiceT *>(
        utlListFindByFunc(ttyServiceList_g, reinterpret_cast<uintptr_t>(name), serviceMatch_f));
    if (service == nullptr || (service->flags & TTY_SERVICE_FLAG_USABLE) == 0)
        return nullptr;
    return service;
}

}  // namespace

uint32_t ttyHostPortFind(const char *name)
{
    if (name == nullptr)
        return 0;
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        const ttySessionT *session = ttySessionTable_g[tty];
        if (session != nullptr && session->serviceName[0] != '\0' && session->defaultService == 0 &&
            session->connected == 0 && strcasecmp(session->serviceName, name) == 0)
            return tty;
    }
    return 0;
}

void ttyDefaultServiceConnect(ttySessionT *session)
{
    if (session->defaultService != 1 || session->serviceName[0] == '\0')
        return;
    const uint32_t port = session->ownerContext;
    char name[TTY_TEXT_MAX + 1] = {};
    std::strncpy(name, session->serviceName, TTY_TEXT_MAX);
    if (!nameLegal_f(name)) {
        logTextGenerate(LOG_LEVEL_SERVICE, ILLEGAL_NAME, port, PORT_FIELD_WIDTH);
        return;
    }
    if (!slotFree_f(session)) {
        logTextGenerate(LOG_LEVEL_SERVICE, NO_FREE_CONNECTION, port);
        return;
    }
    const ttyServiceT *service = serviceFind_f(name);
    if (service == nullptr) {
        logTextGenerate(LOG_LEVEL_SERVICE, UNKNOWN_NAME, port);
        return;
    }
    // Telnet services open an outgoing telnet session to the service's
    // address, the option kind in binary mode.
    if (service->type == TTY_SERVICE_TYPE_TELNET || service->type == TTY_SERVICE_TYPE_TELNET_OPTION) {
        telnetAddressT address{};
        address.family = TELNET_FAMILY_IPV4;
        address.ipv4 = service->ipAddress;
        telnetClientConnect(session->ttyNumber, &address, service->name,
                            service->type == TTY_SERVICE_TYPE_TELNET_OPTION ? 1 : 0, 0);
        return;
    }
    if (service->type != TTY_SERVICE_TYPE_HOST_PORT)
        return;
    const uint32_t hostPort = ttyHostPortFind(service->name);
    if (hostPort == 0) {
        logTextGenerate(LOG_LEVEL_SERVICE, NO_FREE_PORT, service->name);
        return;
    }
    ttyConnect(session->ttyNumber, hostPort);
}

uint32_t ttyDefaultServiceRequest(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    ttyDefaultServiceConnect(session);
    return tty;
}
