// SHOW LDAP: the module's summary, the debug status and the open requests.
// The bind password is never shown: a fixed mask stands for it.
#include <array>

#include "cmd.h"
#include "ldapint.h"

namespace {

constexpr std::array<const char *, LDAP_STATUS_COUNT> STATUS_NAMES_f = {
    "NOT STARTED", "BINDING TO SERVER", "WAITING FOR RESULT", "ABANDONED", "NOTIFY FAILURE", "FINISHED",
};
constexpr std::array<const char *, 3> SCOPE_NAMES_f = {"Base Object Only", "Single Level", "Whole Subtree"};
constexpr const char *PASSWORD_MASK_f = "********";

// The ids of the open requests in list order (newest first). A long display
// lets the main loop run between rows, which may end requests: each row
// finds its request again by id.
struct idListT {
    uint32_t ids[LDAP_REQUESTS_MAX];
    uint32_t count;
};

idListT idList_f()
{
    idListT list{};
    for (const ldapRequestT *request = ldap_g.requests; request != nullptr && list.count < LDAP_REQUESTS_MAX;
         request = request->next)
        list.ids[list.count++] = request->requestId;
    return list;
}

const char *level_f(const ldapRequestT *request) { return request->master != nullptr ? "Subordinate" : "Top Level"; }

const char *scope_f(int32_t scope)
{
    return scope >= 0 && static_cast<uint32_t>(scope) < SCOPE_NAMES_f.size() ? SCOPE_NAMES_f[scope]
                                                                              : "INVALID SCOPE";
}

void requestLines_f(uint32_t handle, const ldapRequestT *request)
{
    utlPrint(handle, "\r\nInfo for Request ID %u:", request->requestId);
    if (request->schema != LDAP_SCHEMA_PKI) {
        utlPrint(handle, "\r\n  INVALID SCHEMA\r\n");
        return;
    }
    utlPrint(handle, "\r\n  Schema ............ PKI");
    if (request->operation == LDAP_OPERATION_READ) {
        utlPrint(handle, "\r\n  Operation ......... Read");
    } else if (request->operation == LDAP_OPERATION_SEARCH) {
        utlPrint(handle, "\r\n  Operation ......... Search");
    } else {
        utlPrint(handle, "\r\n  INVALID OPERATION\r\n");
        return;
    }
    utlPrint(handle, "\r\n  Request Level ..... %s\r\n  Request Status .... %s", level_f(request),
             ldapStatusName(request->status));
    if (request->master != nullptr) {
        utlPrint(handle, "\r\n  Subordinate to Request %u\r\n", request->master->requestId);
        return;
    }
    const ldapSessionT *session = request->session;
    utlPrint(handle, "\r\n  Host IP/Port ...... %I:%u", session != nullptr ? session->serverAddress : 0, 0,
             session != nullptr ? session->serverPort : 0);
    utlPrint(handle, "\r\n  BindDN/User ....... %s\r\n  Password .......... %s\r\n  Base Object DN .... %s",
             request->bindName, request->password[0] != '\0' ? PASSWORD_MASK_f : "", request->baseObject);
    utlPrint(handle, "\r\n  Scope ............. %s", scope_f(request->scope));
    utlPrint(handle, "\r\n  Return Objects .... %s",
             request->attribute < LDAP_ATTR_COUNT ? ldapAttributeName(request->attribute) : "INVALID OBJECT TYPE");
    utlPrint(handle, "\r\n  Get Names Only .... %s\r\n  Search Filter ..... %s", request->typesOnly != 0 ? "True" : "False",
             request->filter);
    utlPrint(handle, "\r\n");
}

}  // namespace

const char *ldapStatusName(uint32_t status)
{
    return status < STATUS_NAMES_f.size() ? STATUS_NAMES_f[status] : "";
}

void ldapDebugStatusShow(uint32_t handle)
{
    utlPrint(handle, "\r\nLDAP module trace debugging:\r\n  Current Status .... %s\r\n  Debug Device ...... %u\r\n",
             ldap_g.debug != 0 ? "ENABLED" : "DISABLED", ldap_g.debugHandle);
}

void ldapModuleShow(uint32_t handle)
{
    utlPrint(handle, "\r\nLDAP Module Information:\r\n  Number of outstanding requests: %u\r\n", ldap_g.openCount);
    if (ldap_g.requests != nullptr) {
        utlPrint(handle, "\r\n  Open Request Summary:\r\n");
        const idListT list = idList_f();
        for (uint32_t i = 0; i < list.count; ++i) {
            if (cmdOutputPace(handle) == 0)
                return;
            const ldapRequestT *request = ldapRequestFind(list.ids[i]);
            if (request == nullptr)
                continue;
            utlPrint(handle, "    Request ID ...... %u\r\n      Level ......... %s\r\n      Status ........ %s\r\n",
                     request->requestId, level_f(request), ldapStatusName(request->status));
        }
    }
    ldapDebugStatusShow(handle);
}

void ldapRequestShowAll(uint32_t handle)
{
    if (ldap_g.requests == nullptr) {
        utlPrint(handle, "\r\nThere are no LDAP requests currently open.\r\n");
        return;
    }
    utlPrint(handle, "\r\nShow all LDAP requests:");
    const idListT list = idList_f();
    for (uint32_t i = 0; i < list.count; ++i) {
        if (cmdOutputPace(handle) == 0)
            return;
        if (const ldapRequestT *request = ldapRequestFind(list.ids[i]); request != nullptr)
            requestLines_f(handle, request);
    }
}

void ldapRequestShow(uint32_t handle, uint32_t requestId)
{
    const ldapRequestT *request = ldapRequestFind(requestId);
    if (request == nullptr) {
        utlPrint(handle, "\r\nINFO: There is no open request with the specified ID\r\n");
        return;
    }
    requestLines_f(handle, request);
}
