// What a response or a local event does to its request, by the request's
// status: the bind's answer starts the search, entries and the search's
// end go to the caller's callback, and a finished request is freed with
// its session and connection.
#include "ldapint.h"
#include "mono.h"

namespace {

const char *masterSuffix_f(const ldapRequestT *request)
{
    return request->master != nullptr ? ", WAS NOT MASTER REQUEST" : "";
}

// Status 5: the request goes with its session; the value chain still in
// the info is given back.
void finish_f(ldapRequestT *request, ldapResultInfoT *info)
{
    ldapTrace("ldapin:ldap_Result in FINISHED state\r\n");
    ldapRequestT *top = ldapRequestTop(request);
    top->status = LDAP_STATUS_FINISHED;
    if (info->value != nullptr)
        monoAppBufferChainFree(info->value);
    info->value = nullptr;
    ldapRequestDiscard(top);
}

// Calls the caller back; false when the request is gone or was abandoned
// by the callback (it is then finished as abandoned, without a second call).
bool callBack_f(ldapRequestT *request, ldapResultInfoT *info)
{
    const uint32_t id = request->requestId;
    const uint32_t serial = request->serial;
    if (request->callback != nullptr)
        request->callback(info);
    const ldapRequestT *after = ldapRequestFind(id);
    if (after != request || after->serial != serial)
        return false;
    if (request->status == LDAP_STATUS_ABANDONED) {
        ldapTrace("ldapin:ldap_Result in ABANDONED state%s\r\n", masterSuffix_f(request));
        ldap_Unbind(request);
        finish_f(request, info);
        return false;
    }
    return true;
}

uint32_t binding_f(ldapRequestT *request, ldapResultInfoT *info)
{
    ldapTrace("ldapin:ldap_Result in BINDING state\r\n");
    if (info->operation == LDAP_OP_BIND_RESPONSE && info->resultCode == LDAP_RC_SUCCESS) {
        const uint32_t searched = ldap_Search(request);
        if (searched == 0) {
            request->status = LDAP_STATUS_WAITING;
            return 0;
        }
        info->resultCode = searched;
    } else if (info->operation != LDAP_OP_BIND_RESPONSE && info->operation != 0) {
        info->resultCode = LDAP_RC_PROTOCOL_ERROR;
        info->matchedDN = nullptr;
        info->errorMessage = nullptr;
        if (info->value != nullptr)
            monoAppBufferChainFree(info->value);
        info->value = nullptr;
    }
    if (callBack_f(request, info))
        finish_f(request, info);
    return 0;
}

uint32_t waiting_f(ldapRequestT *request, ldapResultInfoT *info)
{
    ldapTrace("ldapin:ldap_Result in IN PROCESS state\r\n");
    if (info->operation == LDAP_OP_SEARCH_ENTRY) {
        ldapTrace("ldapin:ldap_Result got SEARCH ENTRY\r\n");
        if (info->value == nullptr) {
            info->resultCode = LDAP_RC_NO_RESULTS;
            if (callBack_f(request, info))
                finish_f(request, info);
            return 0;
        }
        ++request->entryCount;
        info->resultCode = LDAP_RC_MORE_RESULTS;
        info->value->carried[0] = request->entryCount;
        callBack_f(request, info);
        return 0;
    }
    if (info->operation == LDAP_OP_SEARCH_DONE) {
        ldapTrace("ldapin:ldap_Result got SEARCH RESULT\r\n");
        if (request->entryCount == 0)
            info->resultCode = LDAP_RC_NO_RESULTS;
        if (!callBack_f(request, info))
            return 0;
        ldap_Unbind(request);
        finish_f(request, info);
        return 0;
    }
    if (info->operation != 0) {
        ldapTrace("ldapin:ldap_Result, unexpected REQ_IN PROGRESS response type\r\n");
        info->resultCode = LDAP_RC_PROTOCOL_ERROR;
    }
    if (callBack_f(request, info))
        finish_f(request, info);
    return 0;
}

}  // namespace

uint32_t ldap_Result(ldapResultInfoT *info)
{
    if (info->resultCode != 0) {
        if (info->requestId == 0) {
            ldapTrace("ldapin:ldap_Result got ResultCode != SUCCESS with MsgID == 0\r\n");
            return LDAP_RC_LOCAL_ERROR;
        }
    } else {
        const uint32_t decoded = ldap_DecodeResultInfo(info);
        if (decoded != 0) {
            const switchPktT *message = info->value;
            ldapTrace("ldapin:ldap_DecodeResultInfo failed. Message data:\r\n%h...\r\n",
                      message != nullptr ? message->data : nullptr, message != nullptr ? message->length : 0);
            return decoded;
        }
    }
    ldapRequestT *request = ldapRequestFind(info->requestId);
    if (request == nullptr) {
        ldapTrace("ldapin:ldap_Result got bad MsgID\r\n");
        return LDAP_RC_INVALID_REQUEST;
    }
    switch (request->status) {
    case LDAP_STATUS_BINDING:
        return binding_f(request, info);
    case LDAP_STATUS_WAITING:
        return waiting_f(request, info);
    case LDAP_STATUS_ABANDONED:
        ldapTrace("ldapin:ldap_Result in ABANDONED state%s\r\n", masterSuffix_f(request));
        ldap_Unbind(request);
        finish_f(request, info);
        return 0;
    case LDAP_STATUS_NOTIFY_FAILURE:
        ldapTrace("ldapin:ldap_Result in NOTIFY FAIL state%s\r\n", masterSuffix_f(request));
        [[fallthrough]];
    default:
        if (callBack_f(request, info))
            finish_f(request, info);
        return 0;
    }
}

void ldapRequestExpired(uintptr_t requestId)
{
    ldapRequestT *request = ldapRequestFind(static_cast<uint32_t>(requestId));
    if (request == nullptr)
        return;
    ldapTrace("ldapin:ldap_Request %u timed out\r\n", request->requestId);
    if (request->status == LDAP_STATUS_ABANDONED) {
        ldapRequestDiscard(ldapRequestTop(request));
        return;
    }
    ldapResultInfoT info{request->requestId, 0, LDAP_RC_TIMEOUT, nullptr, nullptr, nullptr};
    ldap_Result(&info);
}
