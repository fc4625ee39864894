// The configuration lines of the configured OSPF interfaces with their MD5
// keys, and of the configured NBMA neighbours. The simple password and the
// keys are written in clear: the saved script is where they live across a
// reboot, and nothing else ever prints them.
#include <cstring>

#include "ospfcfgint.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfshowint.h"
#include "utllayout.h"

namespace {

// Non-broadcast by kind (Frame Relay) or by configuration: its intervals
// have their own defaults.
bool isNbma_f(const ospfIfCfgT &cfg)
{
    return ipIfIdType(cfg.ifId) == IP_IF_TYPE_FR || cfg.networkType == OSPF_IF_NET_NBMA;
}

const char *authKeyword_f(uint32_t type)
{
    switch (type) {
    case OSPF_IF_AUTH_NONE: return "NONE";
    case OSPF_IF_AUTH_PASSWORD: return "PASSWORD";
    case OSPF_IF_AUTH_MD5: return "MD5";
    default: return "AREADEFAULT";
    }
}

void addLine_f(utlPrintHandleT out, const ospfIfCfgT &cfg)
{
    ospfShowTextT area;
    if (cfg.virtualNbr != 0)
        utlPrint(out, "add ospf interface=%i area=%s virtuallink=%I\r\n", cfg.ifId, 0,
                 ospfCfgAreaText(cfg.areaId, &area), cfg.virtualNbr, 0);
    else
        utlPrint(out, "add ospf interface=%Q area=%s\r\n", cfg.ifId, cfg.logIntNumber, 0,
                 ospfCfgAreaText(cfg.areaId, &area));
}

// The settings ADD OSPF INTERFACE leaves at their defaults. All of them
// follow a passive item, so that an interface whose passive setting
// differs from the default keeps the rest of its settings as well.
void setLine_f(utlPrintHandleT out, const ospfIfCfgT &cfg)
{
    printConfigCmdT line;
    printConfigCmdInit(&line, out, "set ospf interface=%Q", cfg.ifId, cfg.logIntNumber, 0);
    if ((cfg.passive != 0) != (ospf_g.cfg.passiveDefault != 0))
        printConfigCmd(&line, "passive=%s", cfg.passive != 0 ? "on" : "off");
    if (cfg.authentication != OSPF_IF_AUTH_INHERIT)
        printConfigCmd(&line, "authentication=%z", authKeyword_f(cfg.authentication));
    const auto *password = reinterpret_cast<const char *>(cfg.password);
    const auto length = static_cast<uint32_t>(strnlen(password, OSPF_IF_PASSWORD_LEN));
    // Quoted, so that spaces and separators stay in the value; the parser
    // takes no quote inside quotes, and such a password was typed bare.
    if (length != 0 && std::memchr(password, '"', length) != nullptr)
        printConfigCmd(&line, "password=%W", password, length, OSPF_IF_PASSWORD_LEN);
    else if (length != 0)
        printConfigCmd(&line, "password=\"%W\"", password, length, OSPF_IF_PASSWORD_LEN);
    const uint32_t kind = ipIfIdType(cfg.ifId);
    const bool nbma = isNbma_f(cfg);
    if ((kind == IP_IF_TYPE_ETH || kind == IP_IF_TYPE_VLAN) && cfg.networkType == OSPF_IF_NET_NBMA)
        printConfigCmd(&line, "network=non-broadcast");
    if (nbma && cfg.pollInterval != OSPF_IF_DEF_POLL)
        printConfigCmd(&line, "pollinterval=%u", cfg.pollInterval);
    // Hello and dead interval are checked against each other: one item keeps
    // them on one line when the line is wrapped.
    const bool hello = cfg.helloInterval != (nbma ? OSPF_IF_NBMA_HELLO : OSPF_IF_DEF_HELLO);
    const bool dead = cfg.deadInterval != (nbma ? 4 * OSPF_IF_NBMA_HELLO : OSPF_IF_DEF_DEAD);
    if (hello && dead)
        printConfigCmd(&line, "hellointerval=%u deadinterval=%u", cfg.helloInterval, cfg.deadInterval);
    else if (hello)
        printConfigCmd(&line, "hellointerval=%u", cfg.helloInterval);
    else if (dead)
        printConfigCmd(&line, "deadinterval=%u", cfg.deadInterval);
    if (cfg.rxmtInterval != OSPF_IF_DEF_RXMT)
        printConfigCmd(&line, "rxmtinterval=%u", cfg.rxmtInterval);
    if (cfg.transitDelay != OSPF_IF_DEF_TRANSIT_DELAY)
        printConfigCmd(&line, "transitdelay=%u", cfg.transitDelay);
    if (cfg.priority != OSPF_IF_DEF_PRIORITY)
        printConfigCmd(&line, "priority=%u", cfg.priority);
    if (cfg.metricBoost != 0)
        printConfigCmd(&line, "boost1=%u", cfg.metricBoost);
    if (cfg.demandCircuit != 0)
        printConfigCmd(&line, "demand=on");
    printConfigCmd(&line, nullptr);
}

// The keys in the order they were added: the last one is the key the
// interface sends first, and the script must add it last again.
void keyLines_f(utlPrintHandleT out, const ospfIfT *iface)
{
    utlListIterT iterator;
    if (iface->md5Keys == nullptr || utlListIterInit(&iterator, iface->md5Keys) != 0)
        return;
    while (utlListIterValid(&iterator)) {
        const auto *key = reinterpret_cast<const ospfMd5KeyT *>(utlListIterNext(&iterator));
        utlPrint(out, "add ospf md5key=%s id=%u interface=%Q\r\n", key->key, static_cast<uint32_t>(key->keyId),
                 iface->cfg.ifId, iface->cfg.logIntNumber, 0);
    }
}

}  // namespace

void ospfCfgIfWrite(utlPrintHandleT out)
{
    for (const ospfIfT *iface = ospfIfs_g.sortedFirst; iface != nullptr; iface = iface->sortedNext) {
        // A dynamic interface stands for an IP interface nobody configured.
        if (iface->dynamic != OSPF_IF_CONFIGURED)
            continue;
        addLine_f(out, iface->cfg);
        setLine_f(out, iface->cfg);
        if (iface->cfg.status != OSPF_IF_STATUS_ENABLED)
            utlPrint(out, "disable ospf interface=%Q\r\n", iface->cfg.ifId, iface->cfg.logIntNumber, 0);
        keyLines_f(out, iface);
    }
}

void ospfCfgNbrWrite(utlPrintHandleT out)
{
    for (const ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (nbr->kind == OSPF_NBR_KIND_CONFIGURED)
            utlPrint(out, "add ospf neighbour=%I priority=%u\r\n", nbr->cfg.ipAddress, 0, nbr->cfg.priority);
    }
}
