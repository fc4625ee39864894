// The MD5 key and NBMA neighbour commands: ADD and DELETE OSPF MD5KEY, ADD,
// SET and DELETE OSPF NEIGHBOUR.
#include "cmd.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfstart.h"
#include "utlmsg.h"

namespace {

constexpr const char *MD5KEY_f = "MD5KEY";
constexpr const char *NEIGHBOUR_f = "NEIGHBOUR";

// ID and INTERFACE are required and the interface must be an OSPF interface;
// the interface, or nullptr after the message.
ospfIfT *keyInterface_f(cmdContextT *context)
{
    for (const uint8_t id : {OSPF_CMD_P_ID, OSPF_CMD_P_INTERFACE}) {
        if (!ospfCmdParamPresent(id)) {
            const char *keyword = id == OSPF_CMD_P_ID ? "ID" : "INTERFACE";
            ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, MD5KEY_f, keyword, keyword);
            return nullptr;
        }
    }
    ospfIfT *iface = ospfIfFindByCfg(ospfCmdParams_g.intf);
    if (iface == nullptr)
        ospfCmdError(context, OSPF_MSG_DOES_NOT_EXIST, "INTERFACE");
    return iface;
}

}  // namespace

int32_t ospfCmdMd5KeyAdd(cmdContextT *context, const utlCmdRecordT *)
{
    ospfIfT *iface = keyInterface_f(context);
    if (iface == nullptr)
        return 0;
    const uint32_t keyId = ospfCmdParams_g.md5KeyId;
    if (ospfMd5KeyFind(iface, keyId) != nullptr)
        return ospfCmdError(context, OSPF_CMSG_EXISTS, MD5KEY_f);
    ospfCmdPause();
    const uint32_t added = ospfMd5KeyAdd(iface, ospfCmdParams_g.md5Key, keyId);
    ospfCmdResume();
    if (added == 0)
        return ospfCmdError(context, OSPF_MSG_DID_NOT_START, MD5KEY_f);
    return ospfCmdSuccess(context);
}

int32_t ospfCmdMd5KeyDelete(cmdContextT *context, const utlCmdRecordT *)
{
    ospfIfT *iface = keyInterface_f(context);
    if (iface == nullptr)
        return 0;
    const uint32_t keyId = ospfCmdParams_g.md5KeyId;
    if (ospfMd5KeyFind(iface, keyId) == nullptr)
        return ospfCmdError(context, OSPF_CMSG_NOT_FOUND, MD5KEY_f);
    if (!ospfCmdParamPresent(OSPF_CMD_P_FORCE) && ospfMd5KeyInUse(iface, keyId) != 0)
        return ospfCmdError(context, OSPF_MSG_MD5_KEY_ACTIVE);
    ospfCmdPause();
    const uint32_t removed = ospfMd5KeyRemove(iface, keyId);
    ospfCmdResume();
    if (removed == 0)
        return ospfCmdError(context, OSPF_CMSG_NOT_FOUND, MD5KEY_f);
    // An MD5 interface left without keys accepts no packet: say so.
    if (ospfIfAuthType(iface) == OSPF_IF_AUTH_MD5 && utlListCountGet(iface->md5Keys) == 0)
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, OSPF_MSG_NONE_FOUND, MD5KEY_f);
    return ospfCmdSuccess(context);
}

int32_t ospfCmdNbrAdd(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ospfCmdParamPresent(OSPF_CMD_P_PRIORITY)) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_NOT_GIVEN, NEIGHBOUR_f, "PRIORITY", "PRIORITY");
        return 0;
    }
    const ospfNbrCfgT *cfg = ospfCmdParams_g.nbr;
    if (ospfNbrCfgCheck(context->handle, cfg) != 0)
        return 0;
    ospfCmdPause();
    ospfNbrT *nbr = nullptr;
    const uint32_t added = ospfNbrAdd(&nbr, cfg, OSPF_NBR_KIND_CONFIGURED);
    // Neighbours start with OSPF: a disabled module starts them all when enabled.
    const bool started = added != 0 || ospfIsEnabled() == 0 || ospfNbmaNbrActivate(nbr) != 0;
    ospfCmdResume();
    switch (added) {
    case 0: break;
    case 3:
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, OSPF_MSG_ALREADY_EXISTS, NEIGHBOUR_f);
        return 0;
    case 2: return ospfCmdError(context, OSPF_MSG_OUT_OF_MEMORY);
    default: return ospfCmdError(context, OSPF_CMSG_INTERNAL_ERROR);
    }
    if (!started) {
        ospfCmdMsg(context->handle, UTL_MSG_SEVERITY_WARNING, OSPF_MSG_DID_NOT_START, NEIGHBOUR_f);
        return 0;
    }
    return ospfCmdSuccess(context);
}

int32_t ospfCmdNbrSet(cmdContextT *context, const utlCmdRecordT *)
{
    if (!ospfCmdParamPresent(OSPF_CMD_P_PRIORITY))
        return ospfCmdError(context, OSPF_CMSG_MISSING);
    ospfCmdPause();
    const uint32_t done = ospfNbrCfgChange(context->handle, ospfCmdParams_g.nbr, ospfCmdParams_g.nbrMask);
    ospfCmdResume();
    return done != 0 ? ospfCmdSuccess(context) : 0;
}

int32_t ospfCmdNbrDelete(cmdContextT *context, const utlCmdRecordT *)
{
    ospfNbrT *nbr = ospfNbrFindCfg(ospfCmdParams_g.nbr);
    if (nbr == nullptr)
        return ospfCmdError(context, OSPF_MSG_NOT_FOUND, NEIGHBOUR_f);
    ospfCmdPause();
    // Only a neighbour attached to an interface has anything to shut down.
    const bool down = nbr->ifc == nullptr || ospfNbrCfgKill(nbr) != 0;
    const bool deleted = down && ospfNbrDelete(nbr) == 0;
    ospfCmdResume();
    if (!down)
        return ospfCmdError(context, OSPF_MSG_CANNOT_SHUTDOWN, NEIGHBOUR_f);
    if (!deleted)
        return ospfCmdError(context, OSPF_CMSG_INTERNAL_ERROR);
    return ospfCmdSuccess(context);
}
