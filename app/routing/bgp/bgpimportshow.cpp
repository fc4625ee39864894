// What the networks and imports show of themselves: SHOW BGP NETWORK and
// SHOW BGP IMPORT, their configuration lines and whether they name a route
// map.
#include <cstring>

#include "bgpimport.h"
#include "bgpint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr const char *K_ADD_f = "\003ADD";
constexpr const char *K_BGP_f = "\003BGP";
constexpr const char *K_NETWORK_f = "\003NETWORK";
constexpr const char *K_IMPORT_f = "\003IMPORT";
constexpr const char *K_ROUTEMAP_f = "\006ROUTEMAP";
// The protocol words of the import lines, by import index.
constexpr const char *importWords_f[BGP_IMPORT_COUNT] = {"static", "ospf", "rip", "interface"};

constexpr uint32_t PREFIX_WIDTH_f = 20;
constexpr uint32_t PROTO_WIDTH_f = 11;
constexpr uint32_t NETWORK_RULE_f = 36;
constexpr uint32_t IMPORT_RULE_f = 26;
// "255.255.255.255/32" and its NUL.
constexpr uint32_t PREFIX_TEXT_f = 19;

// Each entry of the network list in order, until the function says stop.
template <typename visitT>
void networksEach_f(visitT visit)
{
    utlListT networks = bgpImportNetworkListGet();
    if (networks == nullptr)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, networks);
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const bgpImportNetworkT *>(utlListIterNext(&iterator));
        if (entry == nullptr || !visit(entry))
            break;
    }
}

bool statement_f(const bgpImportNetworkT *entry) { return (entry->sources & BGP_IMPORT_SRC_NETWORK) != 0; }

bool sameName_f(const char *held, const char *name)
{
    return name != nullptr && name[0] != '\0' && std::strncmp(held, name, BGP_NAME_SIZE) == 0;
}

const char *mapOrDash_f(const char *name) { return name[0] != '\0' ? name : "-"; }

void rule_f(uint32_t handle, uint32_t width) { utlPrint(handle, "%r\r\n", '-', width); }

}  // namespace

void bgpNetworkShow(uint32_t handle)
{
    utlPrint(handle, "\r\nBGP network entries\r\n\r\n");
    utlPrint(handle, "\r\nPrefix%rRoute map\r\n", ' ', 14u);
    rule_f(handle, NETWORK_RULE_f);
    uint32_t shown = 0;
    networksEach_f([handle, &shown](const bgpImportNetworkT *entry) {
        if (!statement_f(entry))
            return true;
        char prefix[PREFIX_TEXT_f];
        utlSnprint(prefix, sizeof prefix, "%I/%u", entry->address, 0u, bgpImportMaskLength(entry->mask));
        utlPrint(handle, "%w%s\r\n", prefix, PREFIX_WIDTH_f, mapOrDash_f(entry->routeMapName));
        ++shown;
        return true;
    });
    if (shown == 0)
        utlPrint(handle, "\r\nNo network routes available.\r\n\r\n");
    rule_f(handle, NETWORK_RULE_f);
}

void bgpImportShow(uint32_t handle)
{
    utlPrint(handle, "\r\nBGP import entries\r\n\r\n");
    utlPrint(handle, "\r\nProto%rRoute map\r\n", ' ', 6u);
    rule_f(handle, IMPORT_RULE_f);
    uint32_t shown = 0;
    for (const bgpImportEntryT &import : bgpImportTable_g) {
        if (import.enabled == 0)
            continue;
        utlPrint(handle, "%w%s\r\n", bgpImportName(import.index), PROTO_WIDTH_f, mapOrDash_f(import.routeMapName));
        ++shown;
    }
    if (shown == 0)
        utlPrint(handle, "\r\nNo import routes available.\r\n\r\n");
    rule_f(handle, IMPORT_RULE_f);
}

void bgpMainNetworkConfigWrite(uint32_t handle)
{
    networksEach_f([handle](const bgpImportNetworkT *entry) {
        if (!statement_f(entry))
            return true;
        utlPrint(handle, "%k %k %k=%I", K_ADD_f, K_BGP_f, K_NETWORK_f, entry->address, 0u);
        utlPrint(handle, "/%u", bgpImportMaskLength(entry->mask));
        if (entry->routeMapName[0] != '\0')
            utlPrint(handle, " %k=%s", K_ROUTEMAP_f, entry->routeMapName);
        utlPrint(handle, "\r\n");
        return true;
    });
}

void bgpMainImportConfigWrite(uint32_t handle)
{
    for (uint32_t index = 0; index < BGP_IMPORT_COUNT; ++index) {
        const bgpImportEntryT &import = bgpImportTable_g[index];
        if (import.enabled == 0)
            continue;
        utlPrint(handle, "%k %k %k=%s", K_ADD_f, K_BGP_f, K_IMPORT_f, importWords_f[index]);
        if (import.routeMapName[0] != '\0')
            utlPrint(handle, " %k=%s", K_ROUTEMAP_f, import.routeMapName);
        utlPrint(handle, "\r\n");
    }
}

uint32_t bgpImportRouteMapUsed(const char *name)
{
    for (const bgpImportEntryT &import : bgpImportTable_g) {
        if (import.enabled != 0 && sameName_f(import.routeMapName, name))
            return 1;
    }
    return 0;
}

uint32_t bgpNetworkRouteMapUsed(const char *name)
{
    uint32_t used = 0;
    networksEach_f([name, &used](const bgpImportNetworkT *entry) {
        if (statement_f(entry) && sameName_f(entry->routeMapName, name))
            used = 1;
        return used == 0;
    });
    return used;
}
