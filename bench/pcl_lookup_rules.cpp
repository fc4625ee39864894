// The benchmark's rules, their PCEs, frames and the Linux classifiers'
// forms of them. The rules' addresses lie in 198.19.0.0/16 (sources) and
// 198.18.128.0/17 (destinations), never the blast hosts' 198.18.4.0/24;
// the frames that miss use 198.18.64.0/24.
#include "pcl_lookup_rules.h"

#include <cstdio>
#include <random>
#include <sstream>

namespace {

constexpr uint32_t SEED = 106;
constexpr uint8_t UDP = 17;
constexpr uint8_t TCP = 6;
constexpr uint32_t IPV4_PORTS = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP;
constexpr uint32_t ALL_TYPES = 0x6F;
constexpr uint32_t MISS_NET = Ip(198, 18, 64, 0);
constexpr macT FRAME_DESTINATION = {0x02, 0x00, 0x00, 0x00, 0x04, 0x02};

struct blockT {
    uint16_t value;
    uint16_t mask;
};

// A port range as value/mask blocks, each the largest aligned block that
// fits from the range's next port.
std::vector<blockT> portBlocks(uint32_t low, uint32_t high)
{
    std::vector<blockT> blocks;
    while (low <= high) {
        uint32_t size = 1;
        while (size < 0x10000 && low % (size * 2) == 0 && low + size * 2 - 1 <= high) {
            size *= 2;
        }
        blocks.push_back({uint16_t(low), uint16_t(~(size - 1))});
        low += size;
    }
    return blocks;
}

std::string ipText(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, address >> 16 & 0xFF, address >> 8 & 0xFF,
                  address & 0xFF);
    return text;
}

std::string prefixText(uint32_t address, uint32_t length)
{
    return ipText(address) + "/" + std::to_string(length);
}

std::string macText(const macT &mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    return text;
}

uint32_t pceCount(const pclBenchRuleT &rule)
{
    return rule.kind == pclBenchKindT::PORT_RANGE ? uint32_t(portBlocks(rule.portLow, rule.portHigh).size()) : 1;
}

pclBenchRuleT ruleMake(std::mt19937 &random)
{
    auto pick = [&random](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    static constexpr std::array<uint32_t, 3> sourceLengths = {16, 24, 32};
    static constexpr std::array<uint32_t, 2> destinationLengths = {24, 32};
    pclBenchRuleT rule{};
    rule.protocol = pick(3) == 0 ? TCP : UDP;
    rule.sourceLength = sourceLengths[pick(3)];
    rule.source = Ip(198, 19, uint8_t(pick(256)), uint8_t(pick(256))) & PrefixBits(rule.sourceLength);
    rule.destinationLength = destinationLengths[pick(2)];
    rule.destination = Ip(198, 18, uint8_t(128 + pick(128)), uint8_t(pick(256))) & PrefixBits(rule.destinationLength);
    uint32_t kind = pick(10);
    if (kind < 4) {
        rule.kind = pclBenchKindT::FIVE_TUPLE;
        rule.portLow = rule.portHigh = uint16_t(1024 + pick(50000));
    } else if (kind < 6) {
        rule.kind = pclBenchKindT::PORT_RANGE;
        rule.portLow = uint16_t(2000 + pick(50000));
        rule.portHigh = uint16_t(rule.portLow + 1 + pick(64));
    } else if (kind < 7) {
        rule.kind = pclBenchKindT::DSCP;
        rule.dscp = uint8_t(1 + pick(63));
    } else if (kind < 8) {
        rule.kind = pclBenchKindT::VLAN;
        rule.vid = uint16_t(100 + pick(3900));
    } else {
        rule.kind = pclBenchKindT::MAC;
        rule.mac = {0x02, 0x30, 0x00, uint8_t(pick(256)), uint8_t(pick(256)), uint8_t(pick(256))};
    }
    return rule;
}

pceFilterFieldT protocolField(uint8_t protocol)
{
    return PceField(PCE_FIELD_PROTOCOL, protocol, 0xFF, 1);
}

pceFilterFieldT destinationField(const pclBenchRuleT &rule)
{
    return PceField(PCE_FIELD_IP_DESTINATION, rule.destination, PrefixBits(rule.destinationLength), 4);
}

}  // namespace

std::vector<pclBenchRuleT> PclBenchRules(uint32_t pces)
{
    std::mt19937 random(SEED);
    std::vector<pclBenchRuleT> rules;
    uint32_t used = 0;
    while (used + 1 < pces) {
        pclBenchRuleT rule = ruleMake(random);
        if (used + pceCount(rule) + 1 > pces) {
            continue;
        }
        used += pceCount(rule);
        rules.push_back(rule);
    }
    pclBenchRuleT pass{pclBenchKindT::PASS};
    pass.portLow = pass.portHigh = PCL_BENCH_PASS_PORT;
    rules.push_back(pass);
    return rules;
}

std::vector<skPceEntryT> PclBenchEntries(const std::vector<pclBenchRuleT> &rules)
{
    std::vector<skPceEntryT> entries;
    auto add = [&entries](uint32_t pktType, uint32_t set, std::initializer_list<pceFilterFieldT> fields,
                          uint32_t action) {
        entries.push_back(PceEntry(uint32_t(entries.size()), pktType, set, fields, action));
    };
    for (const pclBenchRuleT &rule : rules) {
        switch (rule.kind) {
        case pclBenchKindT::FIVE_TUPLE:
            add(KIT_PCE_PKT_MULTI, IPV4_PORTS,
                {protocolField(rule.protocol),
                 PceField(PCE_FIELD_IP_SOURCE, rule.source, PrefixBits(rule.sourceLength), 4), destinationField(rule),
                 PceField(PCE_FIELD_L4_DESTINATION, rule.portLow, 0xFFFF, 2)},
                PCL_BENCH_DROP);
            break;
        case pclBenchKindT::PORT_RANGE:
            for (const blockT &block : portBlocks(rule.portLow, rule.portHigh)) {
                add(KIT_PCE_PKT_MULTI, IPV4_PORTS,
                    {protocolField(rule.protocol), destinationField(rule),
                     PceField(PCE_FIELD_L4_DESTINATION, block.value, block.mask, 2)},
                    PCL_BENCH_DROP);
            }
            break;
        case pclBenchKindT::DSCP:
            add(KIT_PCE_PKT_IPV4, 0, {PceField(PCE_FIELD_TOS, rule.dscp << 2, 0xFC, 1), destinationField(rule)},
                PCL_BENCH_DROP);
            break;
        case pclBenchKindT::VLAN:
            add(KIT_PCE_PKT_MULTI, ALL_TYPES, {PceField(SWITCHKIT_POLICY_FIELD_VID, rule.vid, 0x0FFF, 2)},
                PCL_BENCH_DROP);
            break;
        case pclBenchKindT::MAC:
            add(KIT_PCE_PKT_MULTI, ALL_TYPES, {PceMac(SWITCHKIT_POLICY_FIELD_MAC_SA, rule.mac)}, PCL_BENCH_DROP);
            break;
        case pclBenchKindT::PASS:
            add(KIT_PCE_PKT_MULTI, IPV4_PORTS,
                {protocolField(UDP), PceField(PCE_FIELD_L4_DESTINATION, PCL_BENCH_PASS_PORT, 0xFFFF, 2)},
                PCL_BENCH_FORWARD);
            break;
        }
    }
    return entries;
}

skPceDeviceViewT PclBenchView(const std::vector<pclBenchRuleT> &rules, uint8_t port)
{
    skPceDeviceViewT view = PceView(0);
    skPceActionT drop;
    drop.command = SK_PCE_DROP;
    PceActionSet(view, PCL_BENCH_DROP, drop);
    PceActionSet(view, PCL_BENCH_FORWARD, skPceActionT{});
    view.pcls.push_back(PcePcl(1, PclBenchEntries(rules)));
    view.portPcl[port] = 0;
    return view;
}

std::vector<pclBenchFrameT> PclBenchFrames(const std::vector<pclBenchRuleT> &rules, uint32_t count)
{
    std::mt19937 random(SEED + 1);
    auto pick = [&random](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random); };
    auto within = [&pick](uint32_t address, uint32_t length) {
        return address | (pick(0x10000) * 0x10001u & ~PrefixBits(length));
    };
    std::vector<pclBenchFrameT> frames;
    for (uint32_t n = 0; n < count; n++) {
        macT source = {0x02, 0x20, 0x00, 0x00, uint8_t(pick(256)), uint8_t(pick(256))};
        ipPacketT packet{pick(2) == 0 ? UDP : TCP, MISS_NET | pick(256), MISS_NET | pick(256),
                         uint16_t(1024 + pick(60000)), uint16_t(1024 + pick(60000))};
        uint16_t vid = 1;
        if (n % 2 == 0) {
            const pclBenchRuleT &rule = rules[pick(uint32_t(rules.size()))];
            packet.protocol = rule.protocol;
            switch (rule.kind) {
            case pclBenchKindT::FIVE_TUPLE:
            case pclBenchKindT::PORT_RANGE:
                packet.source = within(rule.source, rule.sourceLength);
                packet.destination = within(rule.destination, rule.destinationLength);
                packet.destinationPort = uint16_t(rule.portLow + pick(rule.portHigh - rule.portLow + 1u));
                break;
            case pclBenchKindT::DSCP:
                packet.destination = within(rule.destination, rule.destinationLength);
                packet.tos = uint8_t(rule.dscp << 2);
                break;
            case pclBenchKindT::VLAN:
                vid = rule.vid;
                break;
            case pclBenchKindT::MAC:
                source = rule.mac;
                break;
            case pclBenchKindT::PASS:
                packet.protocol = UDP;
                packet.destinationPort = PCL_BENCH_PASS_PORT;
                break;
            }
        }
        frames.push_back({IpFrame(FRAME_DESTINATION, source, packet), vid});
    }
    return frames;
}

std::string PclBenchNftScript(const std::vector<pclBenchRuleT> &rules, const std::string &table,
                              const std::string &device)
{
    std::ostringstream out;
    out << "table netdev " << table << " {\n  chain ingress {\n    type filter hook ingress device \"" << device
        << "\" priority 0; policy accept;\n";
    for (const pclBenchRuleT &rule : rules) {
        const std::string l4 = rule.protocol == TCP ? "tcp" : "udp";
        out << "    ";
        switch (rule.kind) {
        case pclBenchKindT::FIVE_TUPLE:
            out << "ip saddr " << prefixText(rule.source, rule.sourceLength) << " ip daddr "
                << prefixText(rule.destination, rule.destinationLength) << " " << l4 << " dport " << rule.portLow
                << " drop\n";
            break;
        case pclBenchKindT::PORT_RANGE:
            out << "ip daddr " << prefixText(rule.destination, rule.destinationLength) << " " << l4 << " dport "
                << rule.portLow << "-" << rule.portHigh << " drop\n";
            break;
        case pclBenchKindT::DSCP:
            out << "ip dscp " << unsigned(rule.dscp) << " ip daddr "
                << prefixText(rule.destination, rule.destinationLength) << " drop\n";
            break;
        case pclBenchKindT::VLAN:
            out << "vlan id " << rule.vid << " drop\n";
            break;
        case pclBenchKindT::MAC:
            out << "ether saddr " << macText(rule.mac) << " drop\n";
            break;
        case pclBenchKindT::PASS:
            out << "udp dport " << PCL_BENCH_PASS_PORT << " accept\n";
            break;
        }
    }
    out << "  }\n}\n";
    return out.str();
}

std::string PclBenchU32Batch(const std::vector<pclBenchRuleT> &rules, const std::string &device)
{
    std::ostringstream out;
    out << "qdisc add dev " << device << " ingress\n";
    const std::string start = "filter add dev " + device + " parent ffff: protocol ip prio 1 u32";
    for (const pclBenchRuleT &rule : rules) {
        const std::string protocol = " match ip protocol " + std::to_string(rule.protocol) + " 0xff";
        const std::string destination = " match ip dst " + prefixText(rule.destination, rule.destinationLength);
        switch (rule.kind) {
        case pclBenchKindT::FIVE_TUPLE:
            out << start << " match ip src " << prefixText(rule.source, rule.sourceLength) << destination << protocol
                << " match ip dport " << rule.portLow << " 0xffff classid ffff:1\n";
            break;
        case pclBenchKindT::PORT_RANGE:
            for (const blockT &block : portBlocks(rule.portLow, rule.portHigh)) {
                out << start << destination << protocol << " match ip dport " << block.value << " 0x" << std::hex
                    << block.mask << std::dec << " classid ffff:1\n";
            }
            break;
        case pclBenchKindT::DSCP:
            out << start << " match ip tos " << unsigned(rule.dscp << 2) << " 0xfc" << destination
                << " classid ffff:1\n";
            break;
        case pclBenchKindT::VLAN:
            // The tag's bytes just before the IP header.
            out << start << " match u16 0x8100 0xffff at -4 match u16 " << rule.vid << " 0x0fff at -2 classid ffff:1\n";
            break;
        case pclBenchKindT::MAC:
            // Three halves of the source address, before the IP header.
            out << start << std::hex;
            for (uint32_t half = 0; half < 3; half++) {
                out << " match u16 0x" << (rule.mac[2 * half] << 8 | rule.mac[2 * half + 1]) << " 0xffff at "
                    << std::dec << (int(half) * 2 - 8) << std::hex;
            }
            out << std::dec << " classid ffff:1\n";
            break;
        case pclBenchKindT::PASS:
            out << start << " match ip protocol 17 0xff match ip dport " << PCL_BENCH_PASS_PORT
                << " 0xffff classid ffff:2\n";
            break;
        }
    }
    return out.str();
}
