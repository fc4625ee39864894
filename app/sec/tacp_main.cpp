// The TACACS+ client's module state and start-up: the settings, the server
// records and the packet buffers, the queues of servers and login entries,
// and the answers other modules ask of the client.
#include <cstdlib>
#include <cstring>

#include "mono.h"
#include "shell_cmd_debug.h"
#include "tacpint.h"
#include "utlfree.h"

uint32_t tacpEnabled_g = 0;
uint32_t tacpDebugFlags_g = 0;
char tacpGlobalKey_g[TACP_KEY_MAX + 1];
int32_t tacpTelnetLevel_g = -1;
utlQueueT tacpServerList_g;
utlQueueT tacpUserList_g;

namespace {

// The key new servers take until SET TACPLUS KEY gives another; the
// environment's setting replaces it.
constexpr char KEY_DEFAULT_f[] = "TacplusDefaultServerK1";
constexpr char KEY_VARIABLE_f[] = "QUILLON_TACP_KEY";
static_assert(sizeof KEY_DEFAULT_f - 1 == 22);

constexpr uint8_t SERVER_TIMEOUT_DEFAULT_f = 5;

utlFreeListT serverRecords_f;
utlFreeListT sessionRecords_f;

// A setting is used when it is 1 to 64 letters and digits: the
// configuration writes the key as one word.
bool keySettingValid_f(const char *text)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen(text);
    if (length == 0 || length > TACP_KEY_MAX)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

tacpServerT *serverOf_f(utlQueueT *link)
{
    return link == nullptr || link == &tacpServerList_g ? nullptr : reinterpret_cast<tacpServerT *>(link);
}

}  // namespace

const char *tacpKeyDefaultGet()
{
    const char *configured = std::getenv(KEY_VARIABLE_f);
    return keySettingValid_f(configured) ? configured : KEY_DEFAULT_f;
}

void tacpInit()
{
    tacpEnabled_g = 0;
    tacpDebugFlags_g = 0;
    std::strncpy(tacpGlobalKey_g, tacpKeyDefaultGet(), TACP_KEY_MAX);
    tacpGlobalKey_g[TACP_KEY_MAX] = '\0';
    tacpTelnetLevel_g = -1;
    if (serverRecords_f.magic == 0) {
        utlFreeListCreate(&serverRecords_f, sizeof(tacpServerT));
        utlFreeListCreate(&sessionRecords_f, sizeof(tacpSessionT));
        utlQueueInitNoLock(&tacpServerList_g);
        utlQueueInitNoLock(&tacpUserList_g);
    }
    shellDebugModuleRegister(TACP_MODULE_ID, tacpDebugDisableAll,
                             [](uint32_t handle) { return tacpDebugShow(static_cast<uint16_t>(handle)); },
                             "DISABLE TACPLUS DEBUG=ALL");
}

uint32_t tacpIsEnabled()
{
    return tacpEnabled_g != 0 && tacpServerFirstGet() != nullptr ? 1 : 0;
}

uint32_t tacpIsUsable()
{
    if (tacpEnabled_g == 0)
        return 0;
    for (const tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server))
        if (server->status == 1)
            return 1;
    return 0;
}

uint32_t tacpLocalIntInUse(uint32_t number)
{
    for (const tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server))
        if (server->localInterface == number)
            return 1;
    return 0;
}

// ---------------------------------------------------------------- servers

tacpServerT *tacpServerNew()
{
    auto *server = static_cast<tacpServerT *>(utlFreeListGetZeroed(&serverRecords_f));
    server->localInterface = TACP_LOCAL_INTERFACE_NONE;
    server->port = TACP_PORT_DEFAULT;
    server->timeout = SERVER_TIMEOUT_DEFAULT_f;
    std::memcpy(server->key, tacpGlobalKey_g, sizeof server->key);
    utlQueueInitNoLock(&server->sessions);
    return server;
}

void tacpServerFree(tacpServerT *server)
{
    if (server == nullptr)
        return;
    utlQueueRemove(&server->links);
    utlFreeListPut(&serverRecords_f, server);
}

tacpServerT *tacpServerFirstGet()
{
    return serverOf_f(tacpServerList_g.next);
}

tacpServerT *tacpServerNextGet(const tacpServerT *server)
{
    return serverOf_f(server->links.next);
}

tacpServerT *tacpServerFind(uint32_t address)
{
    for (tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server))
        if (server->address == address)
            return server;
    return nullptr;
}

uint32_t tacpServerIsListed(const void *record)
{
    for (const tacpServerT *server = tacpServerFirstGet(); server != nullptr; server = tacpServerNextGet(server))
        if (server == record)
            return 1;
    return 0;
}

// ---------------------------------------------------------------- sessions' records

tacpSessionT *tacpSessionRecordGet()
{
    return static_cast<tacpSessionT *>(utlFreeListGetZeroed(&sessionRecords_f));
}

void tacpSessionRecordPut(tacpSessionT *session)
{
    utlFreeListPut(&sessionRecords_f, session);
}

// ---------------------------------------------------------------- packet buffers

tacpPacketT *tacpPacketGet()
{
    static_assert(sizeof(tacpPacketT) <= MONO_APP_BUFFER_USER_SIZE);
    auto *packet = static_cast<tacpPacketT *>(monoAppBufferGet());
    packet->next = nullptr;
    packet->length = 0;
    return packet;
}

void tacpPacketChainFree(tacpPacketT *chain)
{
    while (chain != nullptr) {
        tacpPacketT *next = chain->next;
        monoAppBufferFree(chain);
        chain = next;
    }
}

uint32_t tacpPacketAppend(tacpPacketT **chain, tacpPacketT *packet)
{
    packet->next = nullptr;
    if (*chain == nullptr) {
        *chain = packet;
        return 1;
    }
    tacpPacketT *last = *chain;
    while (last->next != nullptr)
        last = last->next;
    last->next = packet;
    return 0;
}
