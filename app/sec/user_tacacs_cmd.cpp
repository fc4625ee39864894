// The TACACS commands: ADD, DELETE and SHOW TACACS SERVER, SHOW TACACS
// DEBUG, ENABLE and DISABLE TACACS DEBUG, with their parameter block (slot
// 0 SERVER, slot 1 DEBUG) and their tables.
#include <cstdarg>
#include <cstring>

#include "cmd.h"
#include "user_tacacsint.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t MODULE_f = USER_MODULE_ID;
constexpr uint8_t MANAGER_f = 0x02;
constexpr uint32_t COMMON_MSG_OPERATION_SUCCESSFUL = 3;
constexpr const char *ADD_OR_DELETE_f = "ADD or DELETE TACACS";

enum : uint8_t { SLOT_SERVER, SLOT_DEBUG, SLOT_COUNT, ID_TACACS = SLOT_COUNT };

struct tacacsParamSlotT {
    uint32_t value;
    uint32_t present;
    uint32_t valueGiven;
};
struct tacacsParamBlockT {
    tacacsParamSlotT slots[SLOT_COUNT];
};

tacacsParamBlockT own_f{};

tacacsParamBlockT *block_f(cmdContextT *context)
{
    return cmdValuesOf(context, &own_f);
}

void messagePrint_f(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, USER_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t tacacsParamInit(cmdContextT *context, const utlCmdRecordT *)
{
    *block_f(context) = tacacsParamBlockT{};
    context->module = USER_MODULE_ID;
    return 1;
}

int32_t tacacsParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    if (param->id == ID_TACACS)
        return 1;
    if (param->id >= SLOT_COUNT)
        return 0;
    tacacsParamSlotT &slot = block_f(context)->slots[param->id];
    if (!utlCmdParamOnce(context, param, &slot.present))
        return 0;
    if (present == 0 || value == nullptr || size < sizeof(uint32_t))
        return 1;
    std::memcpy(&slot.value, value, sizeof slot.value);
    if (param->id == SLOT_SERVER && slot.value == 0) {
        messagePrint_f(context, UTL_MSG_SEVERITY_ERROR, USER_MSG_TACACS_ADDRESS_INVALID, ADD_OR_DELETE_f);
        return 0;
    }
    slot.valueGiven = 1;
    return 1;
}

int32_t serverAdd_f(cmdContextT *context, void *)
{
    const uint32_t address = block_f(context)->slots[SLOT_SERVER].value;
    if (tacacsServerAppend(address) == nullptr) {
        messagePrint_f(context, UTL_MSG_SEVERITY_ERROR, USER_MSG_TACACS_SERVER_DEFINED, "ADD TACACS SERVER", address,
                       0u);
        return 0;
    }
    messagePrint_f(context, UTL_MSG_SEVERITY_INFO, USER_MSG_TACACS_SERVER_ADDING, "ADD TACACS SERVER", address, 0u);
    return 1;
}

int32_t serverDelete_f(cmdContextT *context, void *)
{
    const tacacsParamSlotT &slot = block_f(context)->slots[SLOT_SERVER];
    if (slot.valueGiven == 0) {
        messagePrint_f(context, UTL_MSG_SEVERITY_ERROR, USER_MSG_TACACS_ADDRESS_INVALID, ADD_OR_DELETE_f);
        return 0;
    }
    tacacsServerT *server = tacacsServerFind(slot.value);
    if (server == nullptr) {
        messagePrint_f(context, UTL_MSG_SEVERITY_ERROR, USER_MSG_TACACS_SERVER_UNKNOWN, "DELETE TACACS SERVER",
                       slot.value, 0u);
        return 0;
    }
    // The requests last sent to the server end before it goes, so that
    // their attempt records go with them.
    tacacsRequestsOfServerEnd(server);
    tacacsServerRemove(server);
    if (tacacsServerListNext(nullptr) == nullptr)
        tacacsPortClose();
    messagePrint_f(context, UTL_MSG_SEVERITY_INFO, USER_MSG_TACACS_SERVER_DELETED, "DELETE TACACS SERVER",
                   slot.value, 0u);
    return 1;
}

int32_t addExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, serverAdd_f);
}

int32_t deleteExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return userSecurityCmdPasswordPrompt(context, nullptr, serverDelete_f);
}

int32_t showServers_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    utlPrint(handle, "\r\nTACACS server addresses\r\n%r\r\n", '-', 23);
    const tacacsServerT *server = tacacsServerListNext(nullptr);
    if (server == nullptr)
        utlPrint(handle, "no TACACS server defined\r\n");
    for (; server != nullptr; server = tacacsServerListNext(server))
        utlPrint(handle, "%I\r\n", server->address, 0u);
    utlPrint(handle, "%r\r\n\r\n", '-', 23);
    return 1;
}

int32_t showDebug_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t handle = context->handle;
    const uint32_t flags = tacacsDebugFlagsGet();
    utlPrint(handle, "\r\n  TACACS server         Enabled Debug Modes\r\n  %r", '-', 76);
    utlPrint(handle, "\r\n  All Servers           ");
    const char *separator = "";
    constexpr struct {
        uint32_t bit;
        const char *name;
    } options[] = {{TACACS_DEBUG_PKT, "PKT"}, {TACACS_DEBUG_DECODE, "DECODE"}, {TACACS_DEBUG_ERROR, "ERROR"}};
    for (const auto &option : options) {
        if ((flags & option.bit) == 0)
            continue;
        utlPrint(handle, "%s%s", separator, option.name);
        separator = ", ";
    }
    utlPrint(handle, "\r\n  %r\r\n", '-', 76);
    return 1;
}

int32_t debugEnable_f(cmdContextT *context, const utlCmdRecordT *)
{
    const tacacsParamSlotT &slot = block_f(context)->slots[SLOT_DEBUG];
    if (slot.valueGiven == 0) {
        messagePrint_f(context, UTL_MSG_SEVERITY_ERROR, USER_MSG_TACACS_DEBUG_REQUIRED);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    tacacsDebugEnable(slot.value, context->handle);
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, USER_MODULE_ID, COMMON_MSG_OPERATION_SUCCESSFUL));
    return 1;
}

int32_t debugDisable_f(cmdContextT *context, const utlCmdRecordT *)
{
    const tacacsParamSlotT &slot = block_f(context)->slots[SLOT_DEBUG];
    if (slot.valueGiven == 0) {
        messagePrint_f(context, UTL_MSG_SEVERITY_ERROR, USER_MSG_TACACS_DEBUG_REQUIRED);
        return 0;
    }
    tacacsDebugDisable(slot.value);
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, USER_MODULE_ID, COMMON_MSG_OPERATION_SUCCESSFUL));
    return 1;
}

constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003PKT", EXACT, 0, TACACS_DEBUG_PKT},
    {"\003DECODE", EXACT, 0, TACACS_DEBUG_DECODE},
    {"\003ERROR", EXACT, 0, TACACS_DEBUG_ERROR},
    {"\003ALL", EXACT, 0, TACACS_DEBUG_ALL},
    {nullptr, 0, 0, 0},
};

constexpr const char *SERVER_KW_f = "\006SERVER";
constexpr const char *DEBUG_KW_f = "\003DEBUG";
constexpr utlCmdParamT SERVER_REQUIRED_P{SERVER_KW_f, EXACT, 0, T_ADDRESS, SLOT_SERVER, REQUIRED, 0, 0, 0,
                                         "The IP address of a TACACS server", nullptr};
constexpr utlCmdParamT SERVER_P{SERVER_KW_f, EXACT, 0, T_ADDRESS, SLOT_SERVER, 0, 0, 0, 0,
                                "The IP address of a TACACS server", nullptr};
constexpr utlCmdParamT DEBUG_LIST_P{DEBUG_KW_f, EXACT, 0, T_KEYWORD_LIST, SLOT_DEBUG, REQUIRED, DEBUG_OPTIONS_f, 0, 0,
                                    "The debug options: PKT, DECODE, ERROR or ALL", nullptr};
constexpr utlCmdParamT DEBUG_FLAG_P{DEBUG_KW_f, EXACT, 0, T_FLAG, SLOT_DEBUG, NO_VALUE, 0, 0, 0,
                                    "The TACACS debug options", nullptr};
constexpr utlCmdParamT TACACS_P{"\003TACACS", EXACT, 0, T_FLAG, ID_TACACS, NO_VALUE, 0, 0, 0, "TACACS", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT ADD_PARAMS_f[] = {SERVER_REQUIRED_P, END_P};
constexpr utlCmdParamT SERVER_PARAMS_f[] = {SERVER_P, END_P};
constexpr utlCmdParamT SHOW_DEBUG_PARAMS_f[] = {DEBUG_FLAG_P, END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {TACACS_P, DEBUG_LIST_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {name, params, tacacsParamInit, tacacsParamStore, execute, nullptr};
}

constexpr utlCmdRecordT ADD_f = record_f("ADD TACACS SERVER", ADD_PARAMS_f, addExecute_f);
constexpr utlCmdRecordT DELETE_f = record_f("DELETE TACACS SERVER", SERVER_PARAMS_f, deleteExecute_f);
constexpr utlCmdRecordT SHOW_SERVER_f = record_f("SHOW TACACS SERVER", SERVER_PARAMS_f, showServers_f);
constexpr utlCmdRecordT SHOW_DEBUG_f = record_f("SHOW TACACS DEBUG", SHOW_DEBUG_PARAMS_f, showDebug_f);

constexpr utlCmdEntryT entry_f(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, MANAGER_f, UTL_CMD_KIND_RECORD, MODULE_f, help, record};
}
constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

}  // namespace

const utlCmdEntryT userTacacsAddTable_g[] = {
    entry_f(SERVER_KW_f, "Add a TACACS server to the server list", &ADD_f),
    END_f,
};
const utlCmdEntryT userTacacsDeleteTable_g[] = {
    entry_f(SERVER_KW_f, "Delete a TACACS server from the server list", &DELETE_f),
    END_f,
};
const utlCmdEntryT userTacacsShowTable_g[] = {
    entry_f(SERVER_KW_f, "Display the TACACS servers", &SHOW_SERVER_f),
    entry_f(DEBUG_KW_f, "Display the TACACS debug options", &SHOW_DEBUG_f),
    END_f,
};
const utlCmdRecordT userTacacsEnableRecord_g =
    record_f("ENABLE TACACS DEBUG", DEBUG_PARAMS_f, debugEnable_f);
const utlCmdRecordT userTacacsDisableRecord_g =
    record_f("DISABLE TACACS DEBUG", DEBUG_PARAMS_f, debugDisable_f);
