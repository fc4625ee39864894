// Route templates (named static-route parameters) and the trusted router
// list, with their displays and configuration lines.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "ipgip.h"
#include "ipgrouteint.h"
#include "log.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

std::vector<ipRouteTemplateT> templates_f;

struct trustedT {
    uint32_t address;
    uint32_t order;  // 0 free; else the position in the order added
};
std::array<trustedT, IP_TRUSTED_MAX> trusted_f{};
uint32_t trustedOrder_f = 0;

const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }

void interfaceWrite_f(uint32_t handle, const ipRouteTemplateT &t)
{
    if (ipIntGetIndexByIfId(t.ifId) != 0)
        utlPrint(handle, "%j\r\n", t.ifId, t.logIntNumber, 0);
    else
        utlPrint(handle, "???\r\n");
}

// The trusted entries in the order added.
std::vector<const trustedT *> trustedInOrder_f()
{
    std::vector<const trustedT *> listed;
    for (const trustedT &entry : trusted_f) {
        if (entry.order != 0)
            listed.push_back(&entry);
    }
    std::sort(listed.begin(), listed.end(), [](const trustedT *a, const trustedT *b) { return a->order < b->order; });
    return listed;
}

}  // namespace

ipRouteTemplateT *ipRouteTemplateAdd(const ipRouteTemplateT *model)
{
    templates_f.push_back(*model);
    return &templates_f.back();
}

ipRouteTemplateT *ipRouteTemplateFind(const char *name)
{
    for (ipRouteTemplateT &t : templates_f) {
        if (strcasecmp(t.name, name) == 0)
            return &t;
    }
    return nullptr;
}

void ipRouteTemplateDelete(const char *name)
{
    if (const ipRouteTemplateT *t = ipRouteTemplateFind(name); t != nullptr)
        templates_f.erase(templates_f.begin() + (t - templates_f.data()));
}

void ipRouteTemplateDeleteAll() { templates_f.clear(); }

void ipRouteTemplateConfigWrite(uint32_t handle)
{
    static const uint8_t *const ROUTE = kw_f("\003ROUTE");
    static const uint8_t *const TEMPLATE = kw_f("\004TEMPLATE");
    static const uint8_t *const INTERFACE = kw_f("\003INTERFACE");
    static const uint8_t *const NEXTHOP = kw_f("\004NEXTHOP");
    static const uint8_t *const METRIC1 = kw_f("\007METRIC1");
    static const uint8_t *const METRIC2 = kw_f("\007METRIC2");
    static const uint8_t *const POLICY = kw_f("\004POLICY");
    static const uint8_t *const PREFERENCE = kw_f("\004PREFERENCE");
    for (const ipRouteTemplateT &t : templates_f) {
        const char *quote = utlCmdQuote(t.name);
        utlPrint(handle, "add ip %k %k=%s%s%s %k=%Q %k=%I\r\n", ROUTE, TEMPLATE, quote, t.name, quote, INTERFACE,
                 t.ifId, t.logIntNumber, 0, NEXTHOP, t.nextHop, 0u);
        if (t.metric1 == 1 && t.metric2 == IP_METRIC_NONE && t.policy == 0 && t.preference == IP_PREFERENCE_DEFAULT)
            continue;
        utlPrint(handle, "set ip %k %k=%s%s%s", ROUTE, TEMPLATE, quote, t.name, quote);
        if (t.metric1 != 1)
            utlPrint(handle, " %k=%u", METRIC1, t.metric1);
        if (t.metric2 != IP_METRIC_NONE)
            utlPrint(handle, " %k=%u", METRIC2, t.metric2);
        if (t.policy != 0)
            utlPrint(handle, " %k=%u", POLICY, t.policy);
        if (t.preference != IP_PREFERENCE_DEFAULT)
            utlPrint(handle, " %k=%u", PREFERENCE, t.preference);
        utlPrint(handle, "\r\n");
    }
}

void ipRouteTemplateListShow(uint32_t handle)
{
    static constexpr const char *RULE = "  ----------------------------------------------------------------\r\n";
    utlPrint(handle, "\r\n  Template                          Interface\r\n%s", RULE);
    for (const ipRouteTemplateT &t : templates_f) {
        utlPrint(handle, "  %w  ", t.name, 32);
        interfaceWrite_f(handle, t);
    }
    utlPrint(handle, "%s", RULE);
}

void ipRouteTemplateShow(uint32_t handle, const char *name)
{
    const ipRouteTemplateT *t = ipRouteTemplateFind(name);
    if (t == nullptr) {
        utlPrint(handle, "\r\nIP route template %s not found\r\n", name);
        return;
    }
    utlPrint(handle, "\r\n  IP route template ................... %s\r\n  Interface ........................... ",
             t->name);
    interfaceWrite_f(handle, *t);
    utlPrint(handle, "  Next hop ............................ %I\r\n", t->nextHop, 0u);
    if (t->metric1 == 1)
        utlPrint(handle, "  Rip metric .......................... DEFAULT (1)\r\n");
    else
        utlPrint(handle, "  Rip metric .......................... %u\r\n", t->metric1);
    if (t->metric2 == IP_METRIC_NONE)
        utlPrint(handle, "  Ospf metric ......................... DEFAULT (FFFFFFFF)\r\n");
    else
        utlPrint(handle, "  Ospf metric ......................... %u\r\n", t->metric2);
    if (t->policy == 0)
        utlPrint(handle, "  Policy .............................. DEFAULT (0)\r\n");
    else
        utlPrint(handle, "  Policy .............................. %u\r\n", t->policy);
    if (t->preference == IP_PREFERENCE_DEFAULT)
        utlPrint(handle, "  Preference .......................... DEFAULT (FFFFFFFF)\r\n");
    else
        utlPrint(handle, "  Preference .......................... %u\r\n", t->preference);
}

uint32_t ipTrustedAdd(uint32_t address)
{
    if (ipTrustedIs(address) != 0)
        return 1;
    for (trustedT &entry : trusted_f) {
        if (entry.order == 0) {
            entry.address = address;
            entry.order = ++trustedOrder_f;
            return 1;
        }
    }
    logTextGenerate(1, "IPG, TRUSTED table is full.\r\n");
    return 0;
}

void ipTrustedDelete(uint32_t address)
{
    for (trustedT &entry : trusted_f) {
        if (entry.order != 0 && entry.address == address)
            entry = trustedT{};
    }
}

uint32_t ipTrustedIs(uint32_t address)
{
    for (const trustedT &entry : trusted_f) {
        if (entry.order != 0 && entry.address == address)
            return 1;
    }
    return 0;
}

uint32_t ipTrustedCount()
{
    uint32_t count = 0;
    for (const trustedT &entry : trusted_f)
        count += entry.order != 0 ? 1 : 0;
    return count;
}

void ipTrustedFlush()
{
    trusted_f.fill(trustedT{});
    trustedOrder_f = 0;
}

void ipTrustedShow(uint32_t handle)
{
    utlPrint(handle, "\r\n%s%r\r\n", "\r\n   Host address \r\n", '-', 18);
    for (const trustedT *entry : trustedInOrder_f())
        utlPrint(handle, "%r%I\r\n", ' ', 3, entry->address, 0u);
    utlPrint(handle, "%r\r\n", '-', 18);
}

void ipTrustedConfigWrite(uint32_t handle)
{
    for (const trustedT *entry : trustedInOrder_f())
        utlPrint(handle, "add ip trusted=%I\r\n", entry->address, 0u);
}
