// OSPF's GUI objects of interfaces, neighbours and MD5 keys. Secrets are
// only ever shown masked.
#include <array>

#include "guiobject.h"
#include "ospfcmd.h"
#include "ospfguiint.h"
#include "ospfint.h"
#include "ospfnbr.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t ADDRESS_BYTES_FIELD = 7;
constexpr uint32_t MASK_BYTES_FIELD = 17;
constexpr uint32_t NETWORK_BYTES_FIELD = 27;
constexpr uint32_t VIRTUAL_NBR_BYTES_FIELD = 41;
// Key IDs run from 1 to 255: no interface has more keys.
constexpr uint32_t KEYS_MAX = 255;

bool isVirtual_f(const ospfIfT *iface) { return ipIfIdType(iface->cfg.ifId) == OSPF_IF_KIND_VIRTUAL; }

const char *authText_f(uint32_t type, ospfShowTextT *buffer)
{
    return type == OSPF_IF_AUTH_INHERIT ? "Area-Default" : ospfShowAuthType(type, buffer);
}

const char *nbrType_f(const ospfNbrT *nbr, ospfShowTextT *buffer)
{
    if (nbr->transitAreaId != 0)
        return "Virt";
    if (nbr->kind == OSPF_NBR_KIND_LEARNED)
        return "Dyn";
    if (nbr->kind == OSPF_NBR_KIND_CONFIGURED)
        return "Nbma";
    utlSnprint(buffer->text, sizeof buffer->text, "?(%u)", nbr->kind);
    return buffer->text;
}

void interfaceObject_f(const ospfIfT *iface)
{
    const ospfIfCfgT &cfg = iface->cfg;
    const bool isVirtual = isVirtual_f(iface);
    ospfShowTextT type, state, auth;
    char masked[OSPF_SHOW_MASK_SIZE];
    guiStartObject(OSPF_MODULE_ID, OSPF_GUI_INTERFACES);
    guiAddInterface(25, cfg.ifId, cfg.logIntNumber);
    guiAddFlag(2, cfg.status == OSPF_IF_STATUS_ENABLED ? 1 : 0);
    if (isVirtual)
        guiAddText(1, "Backbone");
    else
        guiAddAddress(1, cfg.areaId);
    if (iface->type == OSPF_IF_NET_BROADCAST || iface->type == OSPF_IF_NET_NBMA)
        guiAddNumber(37, cfg.priority);
    guiAddNumber(32, cfg.transitDelay);
    guiAddNumber(33, cfg.rxmtInterval);
    guiAddNumber(36, cfg.helloInterval);
    guiAddNumber(34, cfg.deadInterval);
    if (iface->type == OSPF_IF_NET_NBMA)
        guiAddNumber(35, cfg.pollInterval);
    guiAddText(38, ospfShowSecretMasked(reinterpret_cast<const char *>(cfg.password), sizeof cfg.password, masked));
    if (!isVirtual && iface->address != 0) {
        ospfGuiAddAddressBytes(15, iface->address, ADDRESS_BYTES_FIELD);
        ospfGuiAddAddressBytes(16, iface->mask, MASK_BYTES_FIELD);
        ospfGuiAddAddressBytes(26, iface->address & iface->mask, NETWORK_BYTES_FIELD);
    }
    if (isVirtual) {
        ospfGuiAddAddressBytes(40, cfg.virtualNbr, VIRTUAL_NBR_BYTES_FIELD);
        guiAddAddress(47, cfg.areaId);
    }
    guiAddText(55, ospfShowIfType(iface->type, &type));
    guiAddText(46, ospfIfHasDemandPeer(iface) != 0 ? "ON" : "OFF");
    guiAddText(39, cfg.demandCircuit != 0 ? "ON" : "OFF");
    guiAddNumber(45, cfg.demandCircuit);
    guiAddText(2, ospfShowIfState(iface->state, cfg.passive, &state));
    guiAddText(48, authText_f(cfg.authentication, &auth));
    guiEndObject();
}

}  // namespace

void ospfGuiInterfacesBuild()
{
    // Dynamic records stand for IP interfaces nobody configured for OSPF.
    for (const ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next)
        if (iface->dynamic == OSPF_IF_CONFIGURED)
            interfaceObject_f(iface);
}

void ospfGuiNeighboursBuild()
{
    for (const ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        ospfShowTextT state, type;
        guiStartObject(OSPF_MODULE_ID, OSPF_GUI_NEIGHBOURS);
        guiAddText(2, ospfShowNbrState(nbr->state, &state));
        guiAddText(55, nbrType_f(nbr, &type));
        const ospfIfT *iface = nbr->ifc != nullptr ? nbr->ifc : ospfIfFindCovering(nbr->cfg.ipAddress, 0);
        if (iface != nullptr)
            guiAddInterface(25, iface->cfg.ifId, iface->cfg.logIntNumber);
        else
            guiAddText(25, "");
        guiAddNumber(37, nbr->kind == OSPF_NBR_KIND_LEARNED ? nbr->helloPriority : nbr->cfg.priority);
        ospfGuiAddAddressBytes(15, nbr->cfg.ipAddress, ADDRESS_BYTES_FIELD);
        guiEndObject();
    }
}

void ospfGuiMd5KeysBuild()
{
    for (const ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next) {
        // Read without the list's cursor: the GUI task changes nothing.
        std::array<const ospfMd5KeyT *, KEYS_MAX> keys{};
        uint32_t count = 0;
        utlListIterT iterator;
        if (iface->dynamic != OSPF_IF_CONFIGURED || iface->md5Keys == nullptr ||
            utlListIterInit(&iterator, iface->md5Keys) != 0)
            continue;
        while (count < KEYS_MAX && utlListIterValid(&iterator))
            keys[count++] = reinterpret_cast<const ospfMd5KeyT *>(utlListIterNext(&iterator));
        // The last key added first: the one the interface sends first.
        while (count-- > 0) {
            char masked[OSPF_SHOW_MASK_SIZE];
            guiStartObject(OSPF_MODULE_ID, OSPF_GUI_MD5_KEYS);
            guiAddInterface(25, iface->cfg.ifId, iface->cfg.logIntNumber);
            guiAddNumber(100, keys[count]->keyId);
            guiAddNumber(103, keys[count]->keyId);
            guiAddText(101, ospfShowSecretMasked(keys[count]->key, sizeof keys[count]->key, masked));
            guiAddFlag(102, ospfMd5KeyInUse(iface, keys[count]->keyId));
            guiEndObject();
        }
    }
}
