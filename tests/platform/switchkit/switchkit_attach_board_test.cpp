// The board description's "switch" section: the devices' silicon and
// policy memory and the ports' attachments are read with their defaults; a
// bad value is refused with the reason naming its key, and the description
// is not taken.
#include <gtest/gtest.h>

#include <string>

#include "board_description.h"

namespace {

TEST(SwitchKitAttachBoard, PortsAndDevicesAreReadWithTheirDefaults)
{
    boardDescriptionT board;
    std::string reason;
    ASSERT_TRUE(BoardDescriptionParse(R"({"main_board_type": 255,
        "switch": {"ports": {"0.1": "tap:sw1", "1.11": "if:veth-h2", "0.0": "none"},
                   "devices": {"1": {"revision": 0, "d2": true, "lockup_probe_fails": true,
                                     "pcl_blocks": 4, "pcl_block_size": 8, "pcl_max": 1024}}}})",
                                      &board, &reason))
        << reason;
    const boardSwitchT &model = board.switchModel;
    EXPECT_EQ(model.devices[0].ports[1].kind, boardSwitchAttachKindT::Tap);
    EXPECT_EQ(model.devices[0].ports[1].name, "sw1");
    EXPECT_EQ(model.devices[1].ports[11].kind, boardSwitchAttachKindT::Interface);
    EXPECT_EQ(model.devices[1].ports[11].name, "veth-h2");
    EXPECT_EQ(BoardSwitchAttachText(model.devices[1].ports[11]), "if:veth-h2");
    EXPECT_EQ(model.devices[0].ports[0].kind, boardSwitchAttachKindT::None);
    EXPECT_EQ(model.devices[0].ports[2].kind, boardSwitchAttachKindT::None);
    EXPECT_EQ(model.devices[0].revision, 2u);
    EXPECT_FALSE(model.devices[0].d2);
    EXPECT_FALSE(model.devices[0].lockupProbeFails);
    EXPECT_EQ(model.devices[1].revision, 0u);
    EXPECT_TRUE(model.devices[1].d2);
    EXPECT_TRUE(model.devices[1].lockupProbeFails);
    EXPECT_EQ(model.devices[1].pclBlocks, 4u);
    EXPECT_EQ(model.devices[1].pclBlockSize, 8u);
    EXPECT_EQ(model.devices[1].pclMax, 1024u);
    EXPECT_EQ(model.devices[0].pclBlocks, 0u) << "the model's own";

    boardDescriptionT defaults;
    ASSERT_TRUE(BoardDescriptionParse("{}", &defaults, &reason)) << reason;
    for (const boardSwitchDeviceT &device : defaults.switchModel.devices) {
        EXPECT_EQ(device.revision, 2u);
        for (const boardSwitchAttachT &port : device.ports)
            EXPECT_EQ(BoardSwitchAttachText(port), "none");
    }
}

TEST(SwitchKitAttachBoard, ABadValueIsRefusedNamingItsKey)
{
    struct caseT {
        const char *text;
        const char *key;
    };
    const caseT cases[] = {
        {R"({"switch": {"ports": {"0.13": "none"}}})", "\"switch.ports.0.13\" is not a port"},
        {R"({"switch": {"ports": {"0.12": "none"}}})", "\"switch.ports.0.12\" is not a port"},
        {R"({"switch": {"ports": {"2.1": "none"}}})", "\"switch.ports.2.1\" is not a port"},
        {R"({"switch": {"ports": {"01.1": "none"}}})", "\"switch.ports.01.1\" is not a port"},
        {R"({"switch": {"ports": {"0.": "none"}}})", "\"switch.ports.0.\" is not a port"},
        {R"({"switch": {"ports": {"3": "none"}}})", "\"switch.ports.3\" is not a port"},
        {R"({"switch": {"ports": {"0.1": "tap:"}}})", "\"switch.ports.0.1\" is not \"none\""},
        {R"({"switch": {"ports": {"0.1": "eth0"}}})", "\"switch.ports.0.1\" is not \"none\""},
        {R"({"switch": {"ports": {"0.1": 1}}})", "\"switch.ports.0.1\" is not \"none\""},
        {R"({"switch": {"ports": {"0.1": "none", "0.1": "tap:a"}}})",
         "\"switch.ports.0.1\" is given twice"},
        {R"({"switch": {"ports": ["0.1"]}})", "\"switch.ports\" is not an object"},
        {R"({"switch": []})", "\"switch\" is not an object"},
        {R"({"switch": {"port": {}}})", "\"switch.port\" is not a key of the switch section"},
        {R"({"switch": {"devices": {"2": {}}}})", "\"switch.devices.2\" is not a device"},
        {R"({"switch": {"devices": {"0": {"revision": 256}}}})",
         "\"switch.devices.0.revision\" is not a whole number from 0 to 255"},
        {R"({"switch": {"devices": {"0": {"revision": "1"}}}})",
         "\"switch.devices.0.revision\" is not a whole number"},
        {R"({"switch": {"devices": {"0": {"d2": 1}}}})",
         "\"switch.devices.0.d2\" is neither true nor false"},
        {R"({"switch": {"devices": {"1": {"lockup_probe_fails": "yes"}}}})",
         "\"switch.devices.1.lockup_probe_fails\" is neither true nor false"},
        {R"({"switch": {"devices": {"0": {"d3": true}}}})",
         "\"switch.devices.0.d3\" is not a key of the switch section"},
        {R"({"switch": {"devices": {"0": 1}}})", "\"switch.devices.0\" is not an object"},
        {R"({"switch": {"devices": {"0": {"pcl_blocks": 0}}}})",
         "\"switch.devices.0.pcl_blocks\" is not a whole number from 1 to 256"},
        {R"({"switch": {"devices": {"0": {"pcl_block_size": 257}}}})",
         "\"switch.devices.0.pcl_block_size\" is not a whole number from 1 to 256"},
        {R"({"switch": {"devices": {"1": {"pcl_max": 1025}}}})",
         "\"switch.devices.1.pcl_max\" is not a whole number from 1 to 1024"},
        {R"({"switch": {"devices": {"0": {"pcl_max": "8"}}}})",
         "\"switch.devices.0.pcl_max\" is not a whole number from 1 to 1024"},
    };
    for (const caseT &c : cases) {
        boardDescriptionT board;
        std::string reason;
        EXPECT_FALSE(BoardDescriptionParse(c.text, &board, &reason)) << c.text;
        EXPECT_EQ(reason.rfind(c.key, 0), 0u) << c.text << ": " << reason;
    }
}

}  // namespace
