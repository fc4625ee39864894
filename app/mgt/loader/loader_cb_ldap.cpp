// The LDAP client's callback for the load's request: the attribute's value
// written to the destination, the search's end completing the file, and
// any other end failing the load with the client's text for its code.
#include "ldap.h"
#include "loaderint.h"
#include "utlpkt.h"

namespace {

// An entry's value: its buffers in order. A second entry would be a second
// object behind the first in one file.
void entry_f(const switchPktT *value)
{
    if (value != nullptr && value->carried[0] > 1) {
        loaderLoadFail(LOADER_MSG_MULTIPLE_FILES);
        return;
    }
    for (const switchPktT *buffer = value; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (loader_g.status != LOADER_STATUS_LOADING)
            return;
        loaderDataReceive(buffer->data, buffer->length, 0);
    }
}

}  // namespace

void loaderLdapCallback(ldapResultInfoT *info)
{
    // A request the engine has forgotten (its load ended) is not heard.
    if (loader_g.ldapSession == 0 || info->requestId != loader_g.ldapSession ||
        loader_g.status != LOADER_STATUS_LOADING || loader_g.current.method != LOADER_METHOD_LDAP)
        return;
    if (info->operation == LDAP_OP_SEARCH_ENTRY && info->resultCode == LDAP_RC_MORE_RESULTS) {
        entry_f(info->value);
        return;
    }
    // The last call: the client frees the request after it.
    loader_g.ldapSession = 0;
    loader_g.ldapResult = info->resultCode;
    if (info->operation == LDAP_OP_SEARCH_DONE && info->resultCode == LDAP_RC_SUCCESS) {
        loaderDataReceive(nullptr, 0, 1);
        return;
    }
    loaderLoadFail(LOADER_MSG_ABORTED, loaderMsgTextArg(ldapResultText(info->resultCode)));
}
