// The IPv4 unicast table displays of a device: the kit's next hops and
// prefixes as its software holds them, the route table with each route
// entry's outLif, and the hardware next-hop table read back from the device
// (decoded field by field while the trace asks for it).
#include <cstring>

#include "swmxip4hw.h"
#include "switchkit_tables.h"

namespace {

constexpr uint32_t RULE = 79;
constexpr uint32_t HW_RULE = 80;
constexpr uint32_t MEM_NEXT_HOPS = 3;
constexpr uint32_t MEM_PREFIXES = 4;
constexpr uint32_t READ_FIRST = 0;
constexpr uint32_t READ_NEXT = 1;
constexpr uint32_t TABLE_ROUTE_ENTRIES = 16;
constexpr const char *COMMANDS[] = {"TRAN", "ROUT", "CPU ", "DROP"};
constexpr const char *TYPES[] = {"ECMP", "QOS ", "REG ", "POL "};
constexpr const char *DECODE_NAME = "swmxDisplayNextHopFromHW_Decode";

const char *command_f(uint32_t cmd)
{
    return cmd < 4 ? COMMANDS[cmd] : "????";
}

const char *ttl_f(uint32_t decrement)
{
    return decrement != 0 ? "Ena" : "Dis";
}

const uint8_t *mac_f(const kitNextHopEntryT &entry)
{
    return reinterpret_cast<const uint8_t *>(entry.words.data()) + SWITCHKIT_ROUTE_MAC_BYTE;
}

uint32_t limit_f(uint32_t id)
{
    return swmxCfgMemoryGet(id);
}

// The display number of a device's port, as its instance numbers it.
uint32_t displayNum_f(uint32_t device, uint32_t devicePort)
{
    const swmxDynT *dyn = device < SWMX_MAX_DEVICES ? swmxDevTable[device] : nullptr;
    if (dyn == nullptr || dyn->switchInstPt == nullptr || devicePort >= SWITCH_DEV_PORT_MAX)
        return 0;
    return switchPortGetDisplayNum(dyn->switchInstPt->absPort[devicePort]);
}

// One next hop after another from the kit: mode 0 the first, 1 the next.
GT_STATUS nextHopWalk_f(uint32_t mode, uint32_t *id, swmxIp4RouteListT *list, uint32_t *kind)
{
    uint32_t count = SWMX_ECMP_ROUTE_ENTRIES;
    const GT_STATUS status = ipGetUcNextHop(id, mode, list->entry.data(), &count, kind);
    list->length = status == GT_OK ? count : 0;
    return status;
}

void nextHopRow_f(utlPrintHandleT handle, uint32_t ordinal, uint32_t id, uint32_t kind, const swmxIp4RouteListT &list)
{
    for (uint32_t k = 0; k < list.length; ++k) {
        const kitNextHopEntryT &e = list.entry[k];
        const uint32_t cmd = e.words[SWITCHKIT_ROUTE_WORD_CMD];
        const uint32_t outLif = e.words[SWITCHKIT_ROUTE_WORD_OUTLIF];
        const uint32_t mtu = e.words[SWITCHKIT_ROUTE_WORD_MTU];
        const uint32_t counter = e.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET];
        const char *ttl = ttl_f(e.words[SWITCHKIT_ROUTE_WORD_TTL]);
        const char *blackHole = id == SWMX_NH_BLACKHOLE ? "T" : "F";
        utlPrint(handle, "%U %U   %U %s %s  ", ordinal, -5, id, -4, k, -3, kind < 4 ? TYPES[kind] : "????",
                 command_f(cmd));
        const uint32_t vid = (outLif >> 16) & 0xFFF;
        if (cmd == SWITCHKIT_ROUTE_CMD_TRAP || cmd == SWITCHKIT_ROUTE_CMD_DROP)
            utlPrint(handle, "-   -   -  -    %U -                 %s  %U %s\r\n", mtu, -5, ttl, counter, -3, blackHole);
        else if ((outLif >> 28) == SWITCHKIT_OUTLIF_TRUNK)
            utlPrint(handle, "-   -   %U  %U %U %E %s  %U %s\r\n", outLif & 0xFFF, -1, vid, -4, mtu, -5, mac_f(e), ttl,
                     counter, -3, blackHole);
        else
            utlPrint(handle, "%U  %U -  %U %U %E %s  %U %s\r\n", (outLif >> 8) & 0x7F, -2,
                     displayNum_f((outLif >> 8) & 0x7F, outLif & 0xFF), -3, vid, -4, mtu, -5, mac_f(e), ttl, counter,
                     -3, blackHole);
    }
}

// The hardware route entry's end of line.
void routeLineEnd_f(utlPrintHandleT handle, const kitNextHopEntryT &e)
{
    utlPrint(handle, "%U %s  %u\r\n", e.words[SWITCHKIT_ROUTE_WORD_MTU], -5, ttl_f(e.words[SWITCHKIT_ROUTE_WORD_TTL]),
             e.words[SWITCHKIT_ROUTE_WORD_COUNTER_SET]);
}

void routeEntryLine_f(utlPrintHandleT handle, const kitNextHopEntryT &e)
{
    const uint32_t cmd = e.words[SWITCHKIT_ROUTE_WORD_CMD];
    if (cmd == SWITCHKIT_ROUTE_CMD_TRAP) {
        utlPrint(handle, "** trap to cpu **  -    -   -    -  -    ");
    } else if (cmd == SWITCHKIT_ROUTE_CMD_DROP) {
        utlPrint(handle, "** drop **         -    -   -    -  -    ");
    } else if (cmd > SWITCHKIT_ROUTE_CMD_DROP) {
        utlPrint(handle, "** unknown cmd **  -    -   -    -  -    ");
    } else {
        kitOutLifDescT lif{};
        if (linkLayerOutLifInfoGet(e.words[SWITCHKIT_ROUTE_WORD_OUTLIF], &lif) != GT_OK) {
            utlPrint(handle, "** no LIF config **-    -   -    -  -    ");
        } else {
            if (lif.encap == 0)
                utlPrint(handle, "%E ", mac_f(e));
            else
                utlPrint(handle, "        -         ");
            utlPrint(handle, " %U ", lif.encap, -3);
            if ((lif.target & 0x80000000) != 0)
                utlPrint(handle, " -   -    %U  %U ", lif.target & 0xFFFF, -4, uint32_t{lif.vid}, -4);
            else if (lif.type == 1)
                utlPrint(handle, " %U %U  -  %U ", (lif.target >> 8) & 0xFF, -3,
                         displayNum_f((lif.target >> 8) & 0x7F, lif.target & 0xFF), -4, uint32_t{lif.vid}, -4);
            else if (lif.type == 2 || lif.type == 4)
                utlPrint(handle, " -   -    -  %U ", uint32_t{lif.vid}, -4);
            else
                utlPrint(handle, " -   -    -  -    ");
        }
    }
    routeLineEnd_f(handle, e);
}

void routeTable_f(utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    const uint32_t limit = limit_f(MEM_PREFIXES);
    if (first > limit) {
        utlPrint(handle, "\r\nThe Entry value is greater than the Ipv4 Prefix maximum (%u).\r\n\r\n", limit);
        return;
    }
    const uint32_t last = count == 0 || first + count > limit ? limit : first + count;
    utlPrint(handle, "\r\nIPv4 Unicast Route Table: Driver Shadow\r\n%r\r\n", '-', HW_RULE);
    utlPrint(handle, "Index  IP address/prefLen NextHop           EnCap Dev Port Tr VID  Mtu   Ttl Cnt\r\n%r\r\n", '-',
             HW_RULE);
    uint32_t address = 0;
    uint32_t length = 0;
    uint32_t id = 0;
    uint32_t line = 0;
    for (GT_STATUS status = ipv4UcPrefixFirstGet(0, &address, &length, &id); status == GT_OK;
         status = ipv4UcPrefixNextGet(0, &address, &length, &id)) {
        std::array<kitNextHopEntryT, TABLE_ROUTE_ENTRIES> entries{};
        uint32_t found = id;
        uint32_t entryCount = TABLE_ROUTE_ENTRIES;
        uint32_t kind = 0;
        if (ipGetUcNextHop(&found, 2, entries.data(), &entryCount, &kind) != GT_OK)
            entryCount = 0;
        for (uint32_t k = 0; k < entryCount; ++k) {
            ++line;
            if (line < first || line > last)
                continue;
            utlPrint(handle, "%U %I %U", line, -6, address, 0U, length, -3);
            routeEntryLine_f(handle, entries[k]);
        }
    }
    if (line == 0)
        utlPrint(handle, "\r\nNo routes to display\r\n");
}

// The trace's filter asks for the decode of each entry.
bool decodeWanted_f()
{
    const char *filter = switchTrace_g.filter;
    if ((switchTrace_g.flags & SWITCH_TRACE_ENABLE) == 0 || filter[0] == '\0')
        return false;
    return std::strcmp(filter, "all") == 0 || std::strcmp(filter, SWMX_IP4_SOURCE) == 0 ||
           std::strstr(DECODE_NAME, filter) != nullptr;
}

uint32_t bits_f(uint32_t word, uint32_t high, uint32_t low)
{
    const uint32_t width = high - low + 1;
    return width == 32 ? word : (word >> low) & ((1U << width) - 1);
}

struct fieldT {
    const char *name;
    uint32_t word, high, low;
};

void fields_f(utlPrintHandleT handle, const char *prefix, const uint32_t *words, std::initializer_list<fieldT> fields)
{
    for (const fieldT &f : fields)
        utlPrint(handle, "%s%w= %y\r\n", prefix, f.name, 38 - static_cast<int32_t>(std::strlen(prefix)),
                 bits_f(words[f.word], f.high, f.low));
}

void decode_f(utlPrintHandleT handle, const uint32_t *w)
{
    utlPrint(handle, "Unicast decode:\r\n");
    fields_f(handle, "ipEntry.unicast.", w,
             {{"cmd", 0, 31, 30}, {"ingressMirror", 0, 29, 29}, {"forceCos", 0, 28, 28}, {"priority", 0, 27, 25},
              {"dp", 0, 24, 23}, {"vpt", 0, 22, 20}, {"ipCounterSet", 0, 19, 18}, {"enableDecTtl", 0, 17, 17},
              {"reserved1", 0, 16, 16}, {"age", 0, 15, 15}, {"reserved2", 0, 14, 1}, {"mtu", 1, 31, 18},
              {"outLifType", 1, 17, 17}});
    if (bits_f(w[1], 17, 17) != 0)
        fields_f(handle, "ipEntry.unicast.", w, {{"tunnelOutLif", 2, 31, 0}, {"reserved", 3, 31, 20}});
    else
        fields_f(handle, "ipEntry.unicast.", w, {{"linkLayerOutLif", 2, 31, 2}, {"arpPrt", 3, 31, 18}});
    fields_f(handle, "ipEntry.unicast.", w,
             {{"greIPv4TunnelEnd", 4, 31, 31}, {"ipIPv4TunnelEnd", 4, 30, 30}, {"tunnelCopyDscp", 4, 29, 29},
              {"tunnelCopyTtl", 4, 28, 28}, {"pushMplsLabel", 4, 27, 27}, {"expSetting", 4, 26, 26},
              {"label", 4, 25, 6}, {"exp", 4, 5, 3}, {"ttl", 5, 31, 24}, {"reserved3", 5, 23, 23}});
    utlPrint(handle, "\r\nMulticast decode:\r\n");
    fields_f(handle, "ipEntry.multicast.", w,
             {{"cmd", 0, 31, 30}, {"ingressMirror", 0, 29, 29}, {"forceCos", 0, 28, 28}, {"priority", 0, 27, 25},
              {"dp", 0, 24, 23}, {"vpt", 0, 22, 20}, {"ipCounterSet", 0, 19, 18}, {"enableDecTtl", 0, 17, 17},
              {"l2ce", 0, 16, 16}, {"age", 0, 15, 15}, {"reserved1", 0, 14, 1}, {"mtu", 1, 31, 18},
              {"reserved2", 1, 17, 17}, {"rpfFailCmd", 1, 16, 16}, {"checkRpf", 1, 15, 15}, {"rpfInlif", 2, 31, 16},
              {"mllPtr", 2, 15, 0}, {"deviceVidx", 3, 31, 18}, {"pushMplsLabel", 3, 17, 17},
              {"expSetting", 3, 16, 16}, {"label", 4, 31, 12}, {"exp", 4, 11, 9}, {"ttl", 4, 8, 1},
              {"reserved3", 4, 0, 0}});
    utlPrint(handle, "\r\n");
}

}  // namespace

void swmxShowIpNexthopSWTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count,
                              uint32_t rows)
{
    if (dyn == nullptr)
        switchTraceError("swmxShowIpNexthopSWTable(): mxDynPt is NULL in switch instance 0\r\n");
    utlPrint(handle, "\r\nIPv4 Unicast Next Hop Table - From Software\r\n%r\r\n", '-', RULE);
    swmxIp4RouteListT list;
    uint32_t id = 0;
    uint32_t kind = 0;
    uint32_t total = 0;
    GT_STATUS status = nextHopWalk_f(READ_FIRST, &id, &list, &kind);
    for (; status == GT_OK; status = nextHopWalk_f(READ_NEXT, &id, &list, &kind))
        ++total;
    if (status != GT_NO_MORE) {
        switchTraceError("swmxShowIpNexthopSWTable(): - Failed to get Next Hop - Error code = %y\r\n", status);
        return;
    }
    if (total == 0) {
        utlPrint(handle, "\r\n  No Next Hops found.\r\n");
        return;
    }
    utlPrint(handle, "  Total number of Next Hops = %u\r\n%r\r\n", total, '-', RULE);
    if (rows == 0)
        return;
    if (count == 0)
        count = limit_f(MEM_NEXT_HOPS);
    utlPrint(handle, "%s\r\n%r\r\n", "\r\nIndex NHID Entry Type Cmd  Dev Port Tr VID  Mtu   Mac               Ttl Cnt  BH",
             '-', RULE);
    uint32_t ordinal = 0;
    uint32_t shown = 0;
    for (status = nextHopWalk_f(READ_FIRST, &id, &list, &kind); status == GT_OK && shown < count;
         status = nextHopWalk_f(READ_NEXT, &id, &list, &kind), ++ordinal) {
        if (ordinal < first)
            continue;
        nextHopRow_f(handle, ordinal, id, kind, list);
        ++shown;
    }
    if (shown == 0)
        utlPrint(handle, "\r\nNo required Next Hops to display\r\n");
}

void swmxShowL3IpRouteSWTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count,
                              uint32_t rows)
{
    if (dyn == nullptr)
        switchTraceError("swmxShowL3IpRouteSWTable(): mxDynPt is NULL in switch instance 0\r\n");
    utlPrint(handle, "\r\nIPv4 Unicast Route Table - From Software\r\n%r\r\n", '-', RULE);
    uint32_t address = 0;
    uint32_t length = 0;
    uint32_t id = 0;
    uint32_t total = 0;
    GT_STATUS status = ipv4UcPrefixFirstGet(0, &address, &length, &id);
    for (; status == GT_OK; status = ipv4UcPrefixNextGet(0, &address, &length, &id))
        ++total;
    if (status != GT_NO_MORE) {
        switchTraceError("swmxShowL3IpRouteSWTable(): - Failed to get IP Prefix - Error code = %y\r\n", status);
        return;
    }
    if (total == 0) {
        utlPrint(handle, "\r\n  No IP Prefixes found.\r\n");
        return;
    }
    utlPrint(handle, "  Total number of IP Prefixes = %u\r\n%r\r\n", total, '-', RULE);
    if (rows == 0)
        return;
    if (count == 0)
        count = limit_f(MEM_PREFIXES);
    utlPrint(handle, "%s\r\n%r\r\n", "\r\nIndex  IP Addr         PrefLen NHID  Blackhole", '-', RULE);
    uint32_t ordinal = 0;
    uint32_t shown = 0;
    for (status = ipv4UcPrefixFirstGet(0, &address, &length, &id); status == GT_OK && shown < count;
         status = ipv4UcPrefixNextGet(0, &address, &length, &id), ++ordinal) {
        if (ordinal < first)
            continue;
        utlPrint(handle, "%U %I %U      %U    %s\r\n", ordinal, -6, address, 15U, length, -2, id, -4,
                 id == SWMX_NH_BLACKHOLE ? "True" : "False");
        ++shown;
    }
    if (shown == 0)
        utlPrint(handle, "\r\nNo required prefixes to display\r\n");
}

void swmxShowIpHwTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count, uint32_t route)
{
    if (route != 0) {
        routeTable_f(handle, first, count);
        return;
    }
    const uint32_t limit = limit_f(MEM_NEXT_HOPS);
    if (first > limit) {
        utlPrint(handle, "\r\nThe Entry value is greater than the Next Hop maximum (%u).\r\n\r\n", limit);
        return;
    }
    utlPrint(handle, "\r\nIPv4 Next Hop Table\r\n%r\r\n", '-', HW_RULE);
    utlPrint(handle, "Index Cmd   Ttl  Cnt  Raw Data\r\n%r\r\n", '-', HW_RULE);
    swmxDisplayNextHopFromHW_Decode(dyn, handle, first, count != 0 ? count : limit);
}

uint32_t swmxDisplayNextHopFromHW_Decode(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    const auto device = static_cast<uint8_t>(dyn->devNum);
    const uint32_t limit = limit_f(MEM_NEXT_HOPS);
    const bool decode = decodeWanted_f();
    uint32_t number = 0;
    uint32_t shown = 0;
    for (uint32_t index = 0; index < limit; ++index) {
        std::array<uint32_t, SWITCHKIT_NEXT_HOP_WORDS> w{};
        const GT_STATUS status = coreTableEntryRead(device, SWITCHKIT_TABLE_NEXT_HOPS, index, w.data(), w.size());
        // The kit's table may be smaller than the configured limit: its end
        // ends the walk.
        if (status == GT_BAD_PARAM && index != 0)
            break;
        if (status != GT_OK)
            return 1;
        if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0)
            continue;
        ++number;
        if (number < first || shown >= count)
            continue;
        ++shown;
        const uint32_t ttl = bits_f(w[5], 31, 24);
        utlPrint(handle, "%U %s  ", number, -5, command_f(bits_f(w[0], 31, 30)));
        if (ttl > 1)
            utlPrint(handle, "%U   ", ttl, -3);
        else
            utlPrint(handle, "%s  ", ttl_f(ttl));
        utlPrint(handle, "%u   %x %x %x %x\r\n", bits_f(w[0], 19, 18), w[0], 8, w[1], 8, w[2], 8, w[3], 8);
        if (decode)
            decode_f(handle, w.data());
    }
    if (number == 0)
        utlPrint(handle, "\r\nNo next hops to display\r\n");
    else if (shown == 0)
        utlPrint(handle, "\r\nNo required next hops to display\r\n");
    return 0;
}
