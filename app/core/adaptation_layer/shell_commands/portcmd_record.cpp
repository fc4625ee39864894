// The Asyn module's port configuration records: the table by port number,
// the defaults, the manager port, and the operations that change records
// and apply them (reset, purge, the single-field setters and the manager
// flag).
#include <cstdio>

#include "portcmd_int.h"
#include "shim_asyn.h"
#include "tty.h"
#include "user.h"

namespace {

std::array<asynPortRecordT *, ASYN_RECORD_TABLE_SIZE> recordTable_f{};
// The records themselves; the table points at the first port-count of them.
std::array<asynPortRecordT, ASYN_PORT_TABLE_SIZE> recordStore_f{};
uint16_t managerPort_f = ASYN_MANAGER_NONE;

constexpr char NAME_FORMAT[] = "Asyn %u";
constexpr char MANAGER_LOGIN_NAME[] = "manager";
constexpr uint8_t LOGIN_LOCAL = 1;
constexpr uint16_t PRIVILEGE_MANAGER = 1;
constexpr uint16_t PRIVILEGE_USER = 0;

// Owners whose sessions the manager flag leaves alone: they are not
// terminal shells.
bool managerOwnerExcluded_f(uint32_t owner)
{
    return owner == ASYN_OWNER_CALL_CONTROL || owner == ASYN_OWNER_LPD ||
           owner == ASYN_OWNER_STREAM;
}

// Stores one field through `store` and applies the record without a new
// session; a bad port is ignored.
template <typename StoreT>
void fieldSet_f(uint32_t port, StoreT store)
{
    asynPortRecordT *record = asynPortRecordGet(port);
    if (record == nullptr)
        return;
    store(record);
    asynPortApply(record, port, false, false, false);
}

// The port's record goes back to its defaults: a manager port first loses
// its flag (and its automatic login) and stops being the manager port.
void defaultsRestore_f(asynPortRecordT *record, uint32_t port)
{
    if (record->manager != 0)
        asynPortManagerFlagSet(port, 0);
    if (managerPort_f == port)
        managerPort_f = ASYN_MANAGER_NONE;
    asynPortDefaultsSet(record, port);
}

bool loggedIn_f(uint32_t tty)
{
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    return method != 0;
}

}  // namespace

uint8_t asynPortDefaultFlow()
{
    // Hardware flow is the default only on unit kinds with hardware flow
    // lines; this unit has none, so its ports default to XON/XOFF.
    return ASYN_FLOW_CHARACTER;
}

void asynPortDefaultsSet(asynPortRecordT *record, uint32_t port)
{
    if (record == nullptr)
        return;
    *record = asynPortRecordT{};
    record->enabled = 1;
    record->speed = 12;
    record->dataBits = 3;
    record->stopBits = 1;
    asynPortDefaultNameMake(record->name, port);
    record->parity = 1;
    record->flow = asynPortDefaultFlow();
    record->dtrControl = ASYN_DTR_ON;
    record->cdControl = ASYN_CD_IGNORE;
    record->echo = 1;
    record->promptMode = ASYN_PROMPT_DEFAULT;
    record->attentionMode = ASYN_ATTENTION_BREAK;
    record->attentionChar = 0;
    record->txQueueLimit = 0;
    record->attachMode = 1;
    record->manager = 0;
    record->terminalType = 1;
    record->history = 20;
    record->page = 22;
    record->secure = 1;
    record->ipAddress = 0;
    record->mtu = 1500;
    record->defaultService = 0;
    record->owner = ASYN_OWNER_TERMINAL_SERVER;
    record->ipxNetwork = 0;
    record->enableMode = ASYN_ENABLE_MODE_BREAK;
    record->enableTimeout = 60;
    record->idleTimeout = ASYN_IDLE_TIMEOUT_OFF;
    record->shellServer = 1;
}

void asynPortDefaultNameMake(char (&name)[ASYN_TEXT_SIZE], uint32_t port)
{
    std::snprintf(name, sizeof name, NAME_FORMAT, port);
}

void asynManagerLogin(uint32_t tty)
{
    ttyLoginNameSet(tty, MANAGER_LOGIN_NAME);
    ttyLoggedInSet(tty, LOGIN_LOCAL);
    ttyPrivilegeSet(tty, PRIVILEGE_MANAGER);
    ttySecurityOfficerSet(tty, 0);
    ttySecOffActiveSet(tty, 0);
}

asynPortRecordT *asynPortRecordGet(uint32_t port)
{
    if (port >= asynPortCountGet() || port >= ASYN_RECORD_TABLE_SIZE)
        return nullptr;
    return recordTable_f[port];
}

uint16_t asynManagerPortGet() { return managerPort_f; }

void asynManagerPortSet(uint16_t port) { managerPort_f = port; }

void asynPortRecordsCreate()
{
    recordTable_f.fill(nullptr);
    managerPort_f = ASYN_MANAGER_NONE;
    const uint32_t count = asynPortCountGet();
    for (uint32_t port = 0; port < count && port < recordStore_f.size(); ++port) {
        asynPortDefaultsSet(&recordStore_f[port], port);
        recordTable_f[port] = &recordStore_f[port];
    }
}

void asynPortReset(uint32_t port)
{
    asynPortRecordT *record = asynPortRecordGet(port);
    if (record == nullptr)
        return;
    defaultsRestore_f(record, port);
    asynPortApply(record, port, false, false, false);
}

void asynPortRestore(uint32_t port)
{
    asynPortRecordT *record = asynPortRecordGet(port);
    if (record != nullptr)
        asynPortApply(record, port, true, false, false);
}

uint32_t asynPortPurge(uint32_t, uint32_t port, uint32_t startPromptTimer)
{
    const uint32_t count = asynPortCountGet();
    if (port != ASYN_PORT_ALL && asynPortRecordGet(port) == nullptr)
        return 0;
    const uint32_t first = port == ASYN_PORT_ALL ? 0 : port;
    const uint32_t last = port == ASYN_PORT_ALL ? count : port + 1;
    for (uint32_t p = first; p < last; ++p) {
        asynPortRecordT *record = asynPortRecordGet(p);
        if (record == nullptr)
            continue;
        const uint32_t owner = record->owner;
        defaultsRestore_f(record, p);
        record->owner = owner;
        asynPortApply(record, p, false, false, startPromptTimer != 0);
    }
    return 1;
}

void asynPortDtrModeSet(uint32_t port, uint8_t mode)
{
    fieldSet_f(port, [mode](asynPortRecordT *record) { record->dtrControl = mode; });
}

void asynPortFlowSet(uint32_t port, uint8_t flow)
{
    fieldSet_f(port, [flow](asynPortRecordT *record) { record->flow = flow; });
}

void asynPortFlowControlSet(uint32_t port, uint8_t inFlow, uint8_t outFlow)
{
    if (inFlow <= ASYN_FLOW_PLAIN_MAX && outFlow <= ASYN_FLOW_PLAIN_MAX)
        asynPortFlowSet(port, asynFlowCombine(inFlow, outFlow));
}

void asynPortStopBitsSet(uint32_t port, uint8_t stop)
{
    fieldSet_f(port, [stop](asynPortRecordT *record) { record->stopBits = stop; });
}

void asynPortParitySet(uint32_t port, uint8_t parity)
{
    fieldSet_f(port, [parity](asynPortRecordT *record) { record->parity = parity; });
}

void asynPortDataBitsSet(uint32_t port, uint8_t dataBits)
{
    fieldSet_f(port, [dataBits](asynPortRecordT *record) { record->dataBits = dataBits; });
}

void asynPortSpeedSet(uint32_t port, uint8_t speed)
{
    fieldSet_f(port, [speed](asynPortRecordT *record) { record->speed = speed; });
}

void asynPortPromptModeSet(uint32_t port, uint8_t mode)
{
    fieldSet_f(port, [mode](asynPortRecordT *record) { record->promptMode = mode; });
}

void asynPortManagerFlagSet(uint32_t port, uint16_t flag)
{
    asynPortRecordT *record = asynPortRecordGet(port);
    if (record == nullptr)
        return;
    // Clearing every port's flag before one is set must leave the other
    // ports alone (their users stay logged in, their SECURE setting holds):
    // only a change of the flag touches the record and the session.
    if ((record->manager != 0) == (flag != 0))
        return;
    record->manager = flag;
    record->secure = flag == 0 ? 1 : 0;
    if (managerOwnerExcluded_f(record->owner))
        return;
    const uint32_t tty = ttyFindByAsynPort(port);
    if (tty == 0)
        return;
    if (flag != 0) {
        // The session is the manager's without a login; a user already
        // logged in there keeps the session with the manager's privilege.
        if (loggedIn_f(tty))
            ttyPrivilegeSet(tty, PRIVILEGE_MANAGER);
        else
            asynManagerLogin(tty);
        ttySecureSet(tty, record->secure);
        return;
    }
    // Whoever is logged in (the automatic manager login or a user) is
    // logged off properly; the session then waits for a login.
    if (!loggedIn_f(tty) || userLogoff(tty) == 0)
        ttyPrivilegeSet(tty, PRIVILEGE_USER);
    ttySecureSet(tty, record->secure);
}
