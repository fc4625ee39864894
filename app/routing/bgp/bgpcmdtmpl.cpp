// The template commands: ADD, SET and DELETE BGP PEERTEMPLATE. A template's
// policy is shared by the peers that name it.
#include <cstdlib>
#include <cstring>

#include "bgpcmd.h"
#include "cmd.h"
#include "utlstr.h"

int32_t bgpCmdTemplateAdd(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (bgpCmdPeerPolicyCheck(context) == 0)
        return 0;
    if (bgpPeerTemplateCreate(p.policyInUse, p.templateNumber) == 0)
        return bgpCmdError(context, BGP_CMSG_EXISTS, "PEERTEMPLATE");
    return bgpCmdSuccess(context);
}

int32_t bgpCmdTemplateSet(cmdContextT *context, const utlCmdRecordT *)
{
    const bgpCmdParamsT &p = bgpCmdParams_g;
    if (bgpCmdPeerPolicyCheck(context) == 0)
        return 0;
    if (bgpPeerTemplateModify(p.policyInUse, p.templateNumber) == 0)
        return 0;
    return bgpCmdSuccess(context);
}

int32_t bgpCmdTemplateDelete(cmdContextT *context, const utlCmdRecordT *)
{
    const char *text = bgpCmdParams_g.templateText;
    if (utlStrCaseCmp(text, "ALL") == 0) {
        bgpPeerTemplateDelete(BGP_TEMPLATE_ALL);
        return bgpCmdSuccess(context);
    }
    const size_t length = std::strlen(text);
    if (length == 0 || std::strspn(text, "0123456789") != length)
        return bgpCmdError(context, BGP_CMSG_NOT_NUMBER, "PEERTEMPLATE", text, static_cast<uint32_t>(length),
                           static_cast<uint32_t>(length));
    const auto n = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    if (bgpPeerTemplateGet(n) == nullptr)
        return bgpCmdError(context, BGP_CMSG_NOT_FOUND, "BGP", "PEERTEMPLATE");
    bgpPeerTemplateDelete(n);
    return bgpCmdSuccess(context);
}
