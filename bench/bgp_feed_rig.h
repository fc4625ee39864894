// The feeder of the BGP benchmarks: bird2 in host r1's namespace (AS
// 65002) holding N /32 routes in a static protocol `feed` that starts
// disabled, with one session to the unit (198.18.1.2 to vlan1 198.18.1.1,
// AS 65001) and one to frr bgpd (AS 65004, with zebra) in a namespace of
// its own over a veth (198.18.9.1 to 198.18.9.2). `birdc enable feed`
// sends the N prefixes to both at once, `disable feed` withdraws them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

#include "bgp_peers.h"

// The prefixes are the /32s counting up from 198.18.16.0 to the end of
// 198.18.0.0/15, clear of the rig's own subnets below 198.18.16.0.
constexpr uint32_t BGP_FEED_FIRST_PREFIX = 0xC6121000;  // 198.18.16.0
constexpr uint32_t BGP_FEED_PREFIX_END = 0xC6140000;   // 198.20.0.0
constexpr uint32_t BGP_FEED_ROUTES_MAX = BGP_FEED_PREFIX_END - BGP_FEED_FIRST_PREFIX;
const std::string BGP_FEED_LOCAL = "198.18.9.1";
const std::string BGP_FEED_FRR_ADDRESS = "198.18.9.2";
constexpr uint32_t BGP_FEED_FRR_AS = 65004;

inline std::string BgpFeedDotted(uint32_t a)
{
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." + std::to_string(a >> 8 & 255) + "." +
           std::to_string(a & 255);
}

// The feeder's configuration: both sessions, the static protocol `feed` disabled.
inline std::string BgpFeedConfig(uint32_t routes)
{
    std::string text = "router id 198.18.0.2;\nprotocol device {}\nprotocol static feed {\n disabled;\n ipv4;\n";
    text.reserve(text.size() + static_cast<size_t>(routes) * 36);
    for (uint32_t i = 0; i < routes; i++)
        text += " route " + BgpFeedDotted(BGP_FEED_FIRST_PREFIX + i) + "/32 blackhole;\n";
    text += "}\n";
    for (const auto &[name, local, neighbour, as] :
         {std::tuple<std::string, std::string, std::string, uint32_t>{"unit", BGP_R1, BGP_UNIT1, BGP_UNIT_AS},
          {"frr", BGP_FEED_LOCAL, BGP_FEED_FRR_ADDRESS, BGP_FEED_FRR_AS}})
        text += "protocol bgp " + name + " {\n local " + local + " as 65002;\n neighbor " + neighbour + " as " +
                std::to_string(as) +
                ";\n hold time 30;\n keepalive time 10;\n connect retry time 1;\n"
                " ipv4 { import none; export where source = RTS_STATIC; };\n}\n";
    return text;
}

// The number after a display's label ("Number of routes ....... 12"); 0
// when the label is absent.
inline uint32_t BgpFeedLabelNumber(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return 0;
    const size_t digits = text.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(text.c_str() + digits, nullptr, 10));
}
