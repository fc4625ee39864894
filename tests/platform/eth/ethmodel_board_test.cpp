// The board description's "ethernet" section: each wire a controller may
// have, slirp's network and forwards, the defaults, and every bad value
// refused with its key named.
#include <gtest/gtest.h>

#include <string>

#include "board_description.h"

namespace {

TEST(EthModelBoard, DefaultsAreSlirpOnTsec1WithTheFourForwardsAndNoneElsewhere)
{
    boardDescriptionT board;
    std::string reason;
    ASSERT_TRUE(BoardDescriptionParse("{}", &board, &reason)) << reason;
    const boardEthernetPortT &tsec1 = board.ethernet.ports[0];
    EXPECT_EQ(tsec1.kind, boardEthernetAttachKindT::Slirp);
    EXPECT_EQ(tsec1.slirp.network, 0xC612FE00u);
    EXPECT_EQ(tsec1.slirp.prefixLength, 24u);
    ASSERT_EQ(tsec1.slirp.forwards.size(), 4u);
    const uint16_t hostPorts[] = {2323, 8080, 2222, 1161};
    const uint16_t guestPorts[] = {23, 80, 22, 161};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tsec1.slirp.forwards[i].hostPort, hostPorts[i]);
        EXPECT_EQ(tsec1.slirp.forwards[i].guestPort, guestPorts[i]);
        EXPECT_EQ(tsec1.slirp.forwards[i].udp == TRUE, i == 3);
    }
    EXPECT_EQ(board.ethernet.ports[1].kind, boardEthernetAttachKindT::None);
    EXPECT_EQ(board.ethernet.ports[2].kind, boardEthernetAttachKindT::None);
}

TEST(EthModelBoard, EachAttachValueIsTaken)
{
    struct caseT {
        const char *value;
        boardEthernetAttachKindT kind;
        const char *name;
    };
    const caseT cases[] = {
        {"none", boardEthernetAttachKindT::None, ""},
        {"slirp", boardEthernetAttachKindT::Slirp, ""},
        {"tap:mgmt0", boardEthernetAttachKindT::Tap, "mgmt0"},
        {"if:veth-e0", boardEthernetAttachKindT::Interface, "veth-e0"},
    };
    for (const caseT &c : cases) {
        for (const char *controller : {"tsec1", "tsec2", "fec"}) {
            const std::string text = std::string("{\"ethernet\": {\"") + controller +
                                     "\": {\"attach\": \"" + c.value + "\"}}}";
            boardDescriptionT board;
            std::string reason;
            ASSERT_TRUE(BoardDescriptionParse(text, &board, &reason)) << text << ": " << reason;
            const size_t index = std::string(controller) == "tsec1" ? 0
                                 : std::string(controller) == "tsec2" ? 1 : 2;
            EXPECT_EQ(board.ethernet.ports[index].kind, c.kind) << text;
            EXPECT_EQ(board.ethernet.ports[index].name, c.name) << text;
        }
    }
}

TEST(EthModelBoard, SlirpNetworkAndForwardsAreTaken)
{
    boardDescriptionT board;
    std::string reason;
    ASSERT_TRUE(BoardDescriptionParse(
        R"({"ethernet": {"tsec1": {"attach": "slirp", "slirp": {"network": "198.19.4.0/26",
            "forwards": [{"proto": "udp", "host_port": 0, "guest_port": 161},
                         {"guest_port": 23, "proto": "tcp", "host_port": 40023}]}}}})",
        &board, &reason))
        << reason;
    const boardEthernetSlirpT &slirp = board.ethernet.ports[0].slirp;
    EXPECT_EQ(slirp.network, 0xC6130400u);
    EXPECT_EQ(slirp.prefixLength, 26u);
    ASSERT_EQ(slirp.forwards.size(), 2u);
    EXPECT_TRUE(slirp.forwards[0].udp);
    EXPECT_EQ(slirp.forwards[0].hostPort, 0);
    EXPECT_FALSE(slirp.forwards[1].udp);
    EXPECT_EQ(slirp.forwards[1].hostPort, 40023);
    EXPECT_EQ(slirp.forwards[1].guestPort, 23);
}

TEST(EthModelBoard, BadValuesAreRefusedNamingTheKey)
{
    struct caseT {
        const char *text;
        const char *key;  // the reason begins with it, quoted
    };
    const caseT cases[] = {
        {R"({"ethernet": {"tsec1": {"attach": "tap:"}}})", "ethernet.tsec1.attach"},
        {R"({"ethernet": {"tsec1": {"attach": "eth0"}}})", "ethernet.tsec1.attach"},
        {R"({"ethernet": {"tsec2": {"attach": "if:a/b"}}})", "ethernet.tsec2.attach"},
        {R"({"ethernet": {"fec": {"attach": 1}}})", "ethernet.fec.attach"},
        {R"({"ethernet": {"tsec3": {"attach": "none"}}})", "ethernet.tsec3"},
        {R"({"ethernet": {"tsec1": {"wire": "none"}}})", "ethernet.tsec1.wire"},
        {R"({"ethernet": {"tsec1": {"attach": "none", "attach": "slirp"}}})",
         "ethernet.tsec1.attach"},
        {R"({"ethernet": []})", "ethernet"},
        {R"({"ethernet": {"tsec1": {"slirp": {"network": "10.0.2.0/24"}}}})",
         "ethernet.tsec1.slirp.network"},
        {R"({"ethernet": {"tsec1": {"slirp": {"network": "198.20.0.0/24"}}}})",
         "ethernet.tsec1.slirp.network"},
        {R"({"ethernet": {"tsec1": {"slirp": {"network": "198.18.0.0/14"}}}})",
         "ethernet.tsec1.slirp.network"},
        {R"({"ethernet": {"tsec1": {"slirp": {"network": "198.18.254.0/28"}}}})",
         "ethernet.tsec1.slirp.network"},
        {R"({"ethernet": {"tsec1": {"slirp": {"network": "198.18.254.1/24"}}}})",
         "ethernet.tsec1.slirp.network"},
        {R"({"ethernet": {"tsec1": {"slirp": {"network": "198.18.254.0"}}}})",
         "ethernet.tsec1.slirp.network"},
        {R"({"ethernet": {"tsec1": {"slirp": {"forwards": {}}}}})",
         "ethernet.tsec1.slirp.forwards"},
        {R"({"ethernet": {"tsec1": {"slirp": {"forwards": [{"proto": "sctp", "host_port": 1,
            "guest_port": 1}]}}}})",
         "ethernet.tsec1.slirp.forwards.0.proto"},
        {R"({"ethernet": {"tsec1": {"slirp": {"forwards": [{"proto": "tcp", "host_port": 1,
            "guest_port": 1}, {"proto": "tcp", "host_port": 65536, "guest_port": 1}]}}}})",
         "ethernet.tsec1.slirp.forwards.1.host_port"},
        {R"({"ethernet": {"tsec1": {"slirp": {"forwards": [{"proto": "tcp", "host_port": 1,
            "guest_port": 0}]}}}})",
         "ethernet.tsec1.slirp.forwards.0.guest_port"},
        {R"({"ethernet": {"tsec1": {"slirp": {"forwards": [{"proto": "tcp", "host_port": 1}]}}}})",
         "ethernet.tsec1.slirp.forwards.0.guest_port"},
    };
    for (const caseT &c : cases) {
        boardDescriptionT board;
        std::string reason;
        EXPECT_FALSE(BoardDescriptionParse(c.text, &board, &reason)) << c.text;
        EXPECT_EQ(reason.rfind(std::string("\"") + c.key + "\" ", 0), 0u)
            << c.text << ": " << reason;
    }
}

}  // namespace
