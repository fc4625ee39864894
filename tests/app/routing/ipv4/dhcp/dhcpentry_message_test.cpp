// Reading received messages: the option search with pads, the end option,
// overload into the server-name and file fields and options cut off by the
// message's end; the client key from option 61 or chaddr.
#include <cstring>

#include "dhcpentry_fixture.h"

namespace {

constexpr uint32_t UDP_HEADER_f = 8;

// A BOOTP message: the fixed part with htype, hlen and chaddr, the cookie,
// then `options` as they are (no end option added).
std::vector<uint8_t> Message(const std::vector<uint8_t> &options, uint8_t htype = 1, uint8_t hlen = 6)
{
    std::vector<uint8_t> message(DHCP_OFF_OPTIONS, 0);
    message[DHCP_OFF_OP] = DHCP_OP_REQUEST;
    message[DHCP_OFF_HTYPE] = htype;
    message[DHCP_OFF_HLEN] = hlen;
    for (uint32_t i = 0; i < DHCP_CHADDR_SIZE; ++i)
        message[DHCP_OFF_CHADDR + i] = static_cast<uint8_t>(0xa0 + i);
    message[DHCP_OFF_COOKIE] = 99;
    message[DHCP_OFF_COOKIE + 1] = 130;
    message[DHCP_OFF_COOKIE + 2] = 83;
    message[DHCP_OFF_COOKIE + 3] = 99;
    message.insert(message.end(), options.begin(), options.end());
    return message;
}

// The offset of the option found, -1 for none.
int32_t Find(const std::vector<uint8_t> &message, uint8_t code)
{
    const uint8_t *found = dhcpOptionFind(message.data(), static_cast<uint32_t>(message.size()) + UDP_HEADER_f, code);
    return found == nullptr ? -1 : static_cast<int32_t>(found - message.data());
}

TEST(dhcpOptionFind, WalksTheOptionsAreaUpToTheEndOption)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> options;
        uint8_t code;
        int32_t at;
    };
    const caseT cases[] = {
        {"no options at all (UDP length 248)", {}, DHCP_OPT_MESSAGE_TYPE, -1},
        {"first option", {53, 1, 1, 255}, 53, 240},
        {"pads skipped", {0, 0, 0, 53, 1, 1, 255}, 53, 243},
        {"after another option", {61, 3, 1, 2, 3, 53, 1, 1, 255}, 53, 245},
        {"the end option stops the walk", {255, 53, 1, 1}, 53, -1},
        {"a length byte equal to the code is not an option", {12, 53, 0, 0, 0, 0, 0, 255}, 53, -1},
        {"cut off by the end of the message", {53, 1}, 53, -1},
        {"length byte past the end", {53}, 53, -1},
        {"an option running past the end hides what follows", {12, 40, 53, 1, 1}, 53, -1},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Find(Message(c.options), c.code), c.at) << c.what;
    // Too short to hold any option area.
    const std::vector<uint8_t> message = Message({53, 1, 1});
    EXPECT_EQ(dhcpOptionFind(message.data(), 8, 53), nullptr);
    EXPECT_EQ(dhcpOptionFind(message.data(), 0, 53), nullptr);
}

TEST(dhcpOptionFind, OverloadLeadsIntoTheServerNameAndFileFields)
{
    struct caseT {
        uint8_t overload;
        int32_t inFile;   // option 53 placed in the file field
        int32_t inSname;  // option 53 placed in the server-name field
    };
    const caseT cases[] = {{0, -1, -1}, {1, DHCP_OFF_FILE, -1}, {2, -1, DHCP_OFF_SNAME},
                           {3, DHCP_OFF_FILE, DHCP_OFF_SNAME}};
    for (const caseT &c : cases) {
        std::vector<uint8_t> message = Message({52, 1, c.overload, 255});
        message[DHCP_OFF_FILE] = 53;
        message[DHCP_OFF_FILE + 1] = 1;
        message[DHCP_OFF_FILE + 2] = 3;
        EXPECT_EQ(Find(message, 53), c.inFile) << "file, overload " << int(c.overload);
        std::vector<uint8_t> named = Message({52, 1, c.overload, 255});
        named[DHCP_OFF_SNAME] = 53;
        named[DHCP_OFF_SNAME + 1] = 1;
        named[DHCP_OFF_SNAME + 2] = 3;
        EXPECT_EQ(Find(named, 53), c.inSname) << "sname, overload " << int(c.overload);
    }
    // The overload must come before the end option; in the fields an
    // overload byte is an ordinary option.
    std::vector<uint8_t> late = Message({255, 52, 1, 1});
    late[DHCP_OFF_FILE] = 53;
    late[DHCP_OFF_FILE + 1] = 1;
    EXPECT_EQ(Find(late, 53), -1);
    std::vector<uint8_t> nested = Message({52, 1, 2, 255});
    nested[DHCP_OFF_SNAME] = 52;
    nested[DHCP_OFF_SNAME + 1] = 1;
    nested[DHCP_OFF_SNAME + 2] = 1;
    nested[DHCP_OFF_FILE] = 53;
    nested[DHCP_OFF_FILE + 1] = 1;
    EXPECT_EQ(Find(nested, 53), -1);
    // An option of the file field that would run past it is not answered.
    std::vector<uint8_t> cut = Message({52, 1, 1, 255});
    cut[DHCP_OFF_FILE + DHCP_FILE_SIZE - 2] = 53;
    cut[DHCP_OFF_FILE + DHCP_FILE_SIZE - 1] = 4;
    EXPECT_EQ(Find(cut, 53), -1);
}

std::vector<uint8_t> Option61(uint32_t valueLength)
{
    std::vector<uint8_t> option = {61, static_cast<uint8_t>(valueLength)};
    for (uint32_t i = 0; i < valueLength; ++i)
        option.push_back(static_cast<uint8_t>(0x10 + i));  // type byte 0x10, then 0x11...
    option.push_back(255);
    return option;
}

TEST(dhcpClientKeyGet, TakesOption61OrTheHardwareAddress)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> options;
        uint8_t htype;
        uint8_t hlen;
        uint32_t usable;
        uint8_t idType;
        uint8_t idLength;
        uint8_t firstId;
    };
    const caseT cases[] = {
        {"no option 61: chaddr", {255}, 1, 6, 1, 1, 6, 0xa0},
        {"option 61 of 7 value bytes", Option61(7), 1, 6, 1, 0x10, 6, 0x11},
        {"type plus 16 bytes", Option61(17), 1, 6, 1, 0x10, 16, 0x11},
        {"18 value bytes with htype 0: cut to 16", Option61(18), 0, 6, 1, 0x10, 16, 0x11},
        {"18 value bytes with htype 1: unusable", Option61(18), 1, 6, 0, 0x10, 0, 0},
        {"hlen 16", {255}, 1, 16, 1, 1, 16, 0xa0},
        {"hlen 17: unusable", {255}, 1, 17, 0, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        const std::vector<uint8_t> message = Message(c.options, c.htype, c.hlen);
        dhcpClientKeyT key{};
        const uint32_t usable =
            dhcpClientKeyGet(message.data(), static_cast<uint32_t>(message.size()) + UDP_HEADER_f, &key);
        EXPECT_EQ(usable, c.usable) << c.what;
        EXPECT_EQ(key.clientIdLength, c.idLength) << c.what;
        if (c.usable == 0)
            continue;
        EXPECT_EQ(key.clientIdType, c.idType) << c.what;
        EXPECT_EQ(key.clientId[0], c.firstId) << c.what;
        EXPECT_EQ(key.hardwareType, c.htype) << c.what;
        EXPECT_EQ(key.hardwareLength, c.hlen) << c.what;
        EXPECT_EQ(std::memcmp(key.hardwareAddress, message.data() + DHCP_OFF_CHADDR, c.hlen), 0) << c.what;
        EXPECT_EQ(key.clientId[key.clientIdLength - 1], c.firstId + key.clientIdLength - 1) << c.what;
    }
    // Without the whole fixed part there is no identity to take.
    const std::vector<uint8_t> message = Message({255});
    dhcpClientKeyT key{};
    EXPECT_EQ(dhcpClientKeyGet(message.data(), DHCP_OFF_COOKIE + UDP_HEADER_f - 1, &key), 0u);
    EXPECT_EQ(dhcpClientKeyGet(message.data(), DHCP_OFF_COOKIE + UDP_HEADER_f, &key), 1u);
}

}  // namespace
