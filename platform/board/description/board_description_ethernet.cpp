// The board description's "ethernet" section: what the wire of each of the
// CPU's own Ethernet controllers is.
//
//   "ethernet": {"tsec1": {"attach": "slirp",
//                          "slirp": {"network": "198.18.254.0/24",
//                                    "forwards": [{"proto": "tcp", "host_port": 2323,
//                                                  "guest_port": 23}]}},
//                "tsec2": {"attach": "if:veth2"}, "fec": {"attach": "none"}}
//
// Every key is optional ("forwards" replaces the default list whole); a key
// the section does not name, a bad value or a key given twice is refused
// with the reason naming it ("ethernet.tsec1.attach").
#include <algorithm>
#include <charconv>

#include "board_description.h"
#include "board_description_int.h"

namespace {

constexpr char ethernetKey_f[] = "ethernet";
constexpr char attachKey_f[] = "attach";
constexpr char slirpKey_f[] = "slirp";
constexpr char networkKey_f[] = "network";
constexpr char forwardsKey_f[] = "forwards";
constexpr char protoKey_f[] = "proto";
constexpr char hostPortKey_f[] = "host_port";
constexpr char guestPortKey_f[] = "guest_port";
constexpr std::string_view attachNone_f = "none";
constexpr std::string_view attachSlirp_f = "slirp";

// The networks a slirp wire may have: inside 198.18.0.0/15, with room for
// the gateway (.2) and the unit (.15).
constexpr uint32_t allowedNetwork_f = 0xC6120000;
constexpr uint32_t allowedPrefix_f = 15;
constexpr uint32_t prefixLongest_f = 27;
constexpr uint32_t portMax_f = 65535;
constexpr size_t forwardsMax_f = 32;

constexpr char notSection_f[] = "is not an object";
constexpr char notList_f[] = "is not a list";
constexpr char notKnown_f[] = "is not a key of the ethernet section";

std::string attachForm_f()
{
    return "is not \"none\", \"slirp\", \"tap:NAME\" or \"if:NAME\" (NAME an interface name of "
           "1 to " +
           std::to_string(BOARD_SWITCH_INTERFACE_NAME_MAX) + " characters)";
}

uint32_t mask_f(uint32_t prefix)
{
    return prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
}

// "A.B.C.D/N": four decimal bytes and a prefix length.
BOOL networkParse_f(std::string_view text, uint32_t *network, uint32_t *prefix)
{
    uint32_t address = 0;
    const char *at = text.data();
    const char *end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        uint32_t byte = 0;
        const auto [next, error] = std::from_chars(at, end, byte);
        if (error != std::errc() || byte > 255 || next == at || next - at > 3)
            return FALSE;
        address = address << 8 | byte;
        at = next;
        if (at == end || *at != (i < 3 ? '.' : '/'))
            return FALSE;
        ++at;
    }
    uint32_t length = 0;
    const auto [last, error] = std::from_chars(at, end, length);
    if (error != std::errc() || last != end || last == at || length > 32)
        return FALSE;
    *network = address;
    *prefix = length;
    return TRUE;
}

BOOL networkRead_f(boardJsonReaderT *reader, const std::string &path,
                   const boardJsonScalarT &value, boardEthernetSlirpT *slirp)
{
    uint32_t network = 0;
    uint32_t prefix = 0;
    if (!value.isString || !networkParse_f(value.text, &network, &prefix) ||
        prefix < allowedPrefix_f || prefix > prefixLongest_f || (network & ~mask_f(prefix)) != 0 ||
        (network & mask_f(allowedPrefix_f)) != allowedNetwork_f)
        return BoardJsonPathFail(reader, path,
                                 "is not a network \"A.B.C.D/N\" inside 198.18.0.0/15 with N from " +
                                     std::to_string(allowedPrefix_f) + " to " +
                                     std::to_string(prefixLongest_f));
    slirp->network = network;
    slirp->prefixLength = prefix;
    return TRUE;
}

BOOL portGet_f(const boardJsonScalarT &value, uint32_t low, uint16_t *port)
{
    uint32_t number = 0;
    if (value.isString || !BoardJsonWholeNumberGet(value.text, &number) || number < low ||
        number > portMax_f)
        return FALSE;
    *port = static_cast<uint16_t>(number);
    return TRUE;
}

// One forward: {"proto": "tcp"|"udp", "host_port": 0-65535, "guest_port": 1-65535}, all three given.
BOOL forwardRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                   boardEthernetForwardT *forward)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, notSection_f);
    std::vector<std::string> seen;
    const BOOL read = BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = path + "." + key;
        boardJsonScalarT value;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath) || !BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        if (key == protoKey_f) {
            if (!value.isString || (value.text != "tcp" && value.text != "udp"))
                return BoardJsonPathFail(reader, keyPath, "is neither \"tcp\" nor \"udp\"");
            forward->udp = value.text == "udp" ? TRUE : FALSE;
            return TRUE;
        }
        if (key == hostPortKey_f)
            return portGet_f(value, 0, &forward->hostPort)
                       ? TRUE
                       : BoardJsonPathFail(reader, keyPath, "is not a port from 0 to 65535");
        if (key == guestPortKey_f)
            return portGet_f(value, 1, &forward->guestPort)
                       ? TRUE
                       : BoardJsonPathFail(reader, keyPath, "is not a port from 1 to 65535");
        return BoardJsonPathFail(reader, keyPath, notKnown_f);
    });
    if (!read)
        return FALSE;
    for (const char *key : {protoKey_f, hostPortKey_f, guestPortKey_f}) {
        if (std::find(seen.begin(), seen.end(), path + "." + key) == seen.end())
            return BoardJsonPathFail(reader, path + "." + key, "is missing");
    }
    return TRUE;
}

BOOL forwardsRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                    boardEthernetSlirpT *slirp)
{
    if (!BoardJsonCompositeOpen(reader, '['))
        return BoardJsonPathFail(reader, path, notList_f);
    std::vector<boardEthernetForwardT> forwards;
    const BOOL read = BoardJsonCompositeRead(reader, ']', depth, [&](const std::string &, int inner) {
        const std::string itemPath = path + "." + std::to_string(forwards.size());
        if (forwards.size() == forwardsMax_f)
            return BoardJsonPathFail(reader, itemPath,
                                     "is more than " + std::to_string(forwardsMax_f) + " forwards");
        boardEthernetForwardT forward;
        if (!forwardRead_f(reader, inner, itemPath, &forward))
            return FALSE;
        forwards.push_back(forward);
        return TRUE;
    });
    if (!read)
        return FALSE;
    slirp->forwards = std::move(forwards);
    return TRUE;
}

BOOL slirpRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                 boardEthernetSlirpT *slirp)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = path + "." + key;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath))
            return FALSE;
        if (key == forwardsKey_f)
            return forwardsRead_f(reader, inner, keyPath, slirp);
        boardJsonScalarT value;
        if (!BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        if (key == networkKey_f)
            return networkRead_f(reader, keyPath, value, slirp);
        return BoardJsonPathFail(reader, keyPath, notKnown_f);
    });
}

BOOL portRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                boardEthernetPortT *port)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = path + "." + key;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath))
            return FALSE;
        if (key == slirpKey_f)
            return slirpRead_f(reader, inner, keyPath, &port->slirp);
        boardJsonScalarT value;
        if (!BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        if (key != attachKey_f)
            return BoardJsonPathFail(reader, keyPath, notKnown_f);
        std::string ignored;
        if (!value.isString || !BoardEthernetAttachParse(value.text, port, &ignored))
            return BoardJsonPathFail(reader, keyPath, attachForm_f());
        return TRUE;
    });
}

}  // namespace

BOOL BoardEthernetRead(boardJsonReaderT *reader, int depth, boardEthernetT *ethernet)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, ethernetKey_f, notSection_f);
    std::vector<std::string> seen;
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        const std::string keyPath = std::string(ethernetKey_f) + "." + key;
        if (!BoardJsonKeyFirst(reader, &seen, keyPath))
            return FALSE;
        const auto named = std::find(BOARD_ETHERNET_PORT_NAMES.begin(),
                                     BOARD_ETHERNET_PORT_NAMES.end(), key);
        if (named == BOARD_ETHERNET_PORT_NAMES.end())
            return BoardJsonPathFail(reader, keyPath, notKnown_f);
        return portRead_f(reader, inner, keyPath,
                          &ethernet->ports[named - BOARD_ETHERNET_PORT_NAMES.begin()]);
    });
}

BOOL BoardEthernetAttachParse(std::string_view text, boardEthernetPortT *port, std::string *reason)
{
    if (text == attachNone_f || text == attachSlirp_f) {
        port->kind = text == attachNone_f ? boardEthernetAttachKindT::None
                                          : boardEthernetAttachKindT::Slirp;
        port->name.clear();
        return TRUE;
    }
    boardSwitchAttachT wire;
    if (!BoardSwitchAttachParse(text, &wire, reason) || wire.kind == boardSwitchAttachKindT::None) {
        *reason = "\"" + std::string(text) + "\" " + attachForm_f();
        return FALSE;
    }
    port->kind = wire.kind == boardSwitchAttachKindT::Tap ? boardEthernetAttachKindT::Tap
                                                          : boardEthernetAttachKindT::Interface;
    port->name = wire.name;
    return TRUE;
}
