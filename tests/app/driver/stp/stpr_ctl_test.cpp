// The rapid protocol's port control in the in-process switch (board 255,
// 24 ports): the classification of received BPDUs (lengths held against the
// received bytes, own BPDUs), the received-information check and its
// lifetime, the version flags of protocol migration, point-to-point
// detection and the rapid path costs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

constexpr uint8_t PEER_ID[8] = {0x10, 0x00, 0x02, 0xAA, 0x00, 0x00, 0x00, 0x01};

class StprCtl : public switchFixture {
protected:
    static stpInstanceT *Default() { return stpDefaultInstance_g; }
    static stpPortT *Record(uint32_t display) { return stpInstancePortGet(Default(), Port(display)); }
    // An RST (type 2) or configuration (type 0) body from the peer bridge.
    static std::vector<uint8_t> Body(uint8_t type, uint8_t flags = STPR_FLAG_ROLE_DESIGNATED, uint8_t maxAge = 20,
                                     uint8_t hello = 2, uint8_t messageAge = 0)
    {
        std::vector<uint8_t> b(type == STPR_TYPE_RST ? STP_RST_BPDU_SIZE : STP_CONFIG_BPDU_SIZE, 0);
        b[2] = type == STPR_TYPE_RST ? 2 : 0;
        b[3] = type;
        b[4] = flags;
        std::memcpy(&b[5], PEER_ID, 8);
        std::memcpy(&b[17], PEER_ID, 8);
        b[25] = 0x80;
        b[26] = 0x01;
        b[27] = messageAge;
        b[29] = maxAge;
        b[31] = hello;
        b[33] = 15;
        return b;
    }
    static uint32_t Classify(const std::vector<uint8_t> &body, uint32_t available, int32_t lengthField = -1)
    {
        const uint8_t frame[21] = {0x01, 0x80, 0xC2, 0, 0, 0, 0x02, 0xAA, 0, 0, 0, 0x01};
        const uint32_t field = lengthField >= 0 ? static_cast<uint32_t>(lengthField) : body.size() + 3;
        return stprBpduClassify(Default(), Record(1), frame, body.data(), available, field);
    }
};

TEST_F(StprCtl, ClassifiesByTypeAndLengthReadingNoMoreThanWasReceived)
{
    struct caseT {
        const char *what;
        std::vector<uint8_t> body;
        uint32_t available;
        int32_t lengthField;
        uint32_t code;
    };
    std::vector<uint8_t> protocol1 = Body(STPR_TYPE_RST);
    protocol1[1] = 1;
    std::vector<uint8_t> unknown = Body(STPR_TYPE_RST);
    unknown[3] = 5;
    const std::vector<uint8_t> tcn = {0, 0, 0, STPR_TYPE_TCN};
    const caseT cases[] = {
        {"RST", Body(STPR_TYPE_RST), 36, -1, STPR_RX_RST},
        {"RST with TC", Body(STPR_TYPE_RST, 0x0D), 36, -1, STPR_RX_RST_TC},
        {"config", Body(STPR_TYPE_CONFIG, 0), 35, -1, STPR_RX_CONFIG},
        {"config with TC", Body(STPR_TYPE_CONFIG, 1), 35, -1, STPR_RX_CONFIG_TC},
        {"TCN", tcn, 4, -1, STPR_RX_TCN},
        {"protocol 1", protocol1, 36, -1, STPR_RX_BAD_PROTOCOL},
        {"unknown type", unknown, 36, -1, STPR_RX_BAD_TYPE},
        {"TCN of 3", tcn, 3, 6, STPR_RX_SHORT_TCN},
        {"config of 34", Body(STPR_TYPE_CONFIG, 0), 34, 37, STPR_RX_SHORT_CONFIG},
        {"RST of 35", Body(STPR_TYPE_RST), 35, 38, STPR_RX_SHORT_RST},
        // A length field that claims more than arrived is held to what arrived.
        {"RST cut short", Body(STPR_TYPE_RST), 20, 39, STPR_RX_SHORT_RST},
        // A length field below the LLC size does not wrap.
        {"length field 2", Body(STPR_TYPE_RST), 36, 2, STPR_RX_SHORT_TCN},
        {"one byte", Body(STPR_TYPE_RST), 1, 39, STPR_RX_SHORT_TCN},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Classify(c.body, c.available, c.lengthField), c.code) << c.what;

    // STP compatible: an RST BPDU from another designated bridge is refused.
    Default()->rstpType = STP_RSTP_TYPE_COMPATIBLE;
    EXPECT_EQ(Classify(Body(STPR_TYPE_RST), 36), STPR_RX_BAD_VERSION);
    Default()->rstpType = STP_RSTP_TYPE_NORMAL;
}

TEST_F(StprCtl, OwnBpduIsProcessedOnceThenCountedAsLoopback)
{
    stpPortT *record = Record(1);
    std::vector<uint8_t> own = Body(STPR_TYPE_RST);
    std::memcpy(&own[17], Default()->bridgeId, 8);
    own[25] = static_cast<uint8_t>(record->rapid.portId >> 8);
    own[26] = static_cast<uint8_t>(record->rapid.portId);
    std::memcpy(record->rapidVars.portPriority.designatedBridgeId, Default()->bridgeId, 8);
    record->rapidVars.portPriority.designatedPortId = record->rapid.portId;
    uint8_t frame[21] = {0x01, 0x80, 0xC2, 0, 0, 0};
    std::memcpy(frame + 6, switchGetMacAddress(), 6);
    EXPECT_EQ(stprBpduClassify(Default(), record, frame, own.data(), 36, 39), STPR_RX_RST);
    EXPECT_EQ(record->rapidVars.loopbackSeen, 1u);
    EXPECT_EQ(stprBpduClassify(Default(), record, frame, own.data(), 36, 39), STPR_RX_LOOPBACK_RST);
    stprBpduCount(Default(), STPR_RX_LOOPBACK_RST);
    EXPECT_EQ(Default()->counters.loopback, 1u);
    EXPECT_EQ(Default()->counters.invalid, 1u);
    EXPECT_EQ(Default()->counters.rxTotal, 1u);
}

TEST_F(StprCtl, ReceivedInformationCheckAndLifetime)
{
    stpPortT *record = Record(1);
    stpRapidPortT &v = record->rapidVars;
    v.operPointToPointMAC = 1;
    auto check = [&](const std::vector<uint8_t> &body) {
        v.rcvdBpdu = body.data();
        const uint32_t message = stprRcvInfo(record);
        v.rcvdBpdu = nullptr;
        return message;
    };
    // Better information than the port holds (all zero: worse than anything but zero).
    std::memset(&v.portPriority, 0xFF, sizeof(v.portPriority));
    EXPECT_EQ(check(Body(STPR_TYPE_RST)), STPR_MSG_SUPERIOR_DESIGNATED);
    // Max age 41 is out of bounds: other information.
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_DESIGNATED, 41)), STPR_MSG_OTHER);
    // The same vector: repeated with the same times, superior with a new hello time.
    check(Body(STPR_TYPE_RST));
    v.portPriority = v.msgPriority;
    v.portTimes = v.msgTimes;
    EXPECT_EQ(check(Body(STPR_TYPE_RST)), STPR_MSG_REPEATED_DESIGNATED);
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_DESIGNATED, 20, 1)), STPR_MSG_SUPERIOR_DESIGNATED);
    // A root port's agreement on a point-to-point link.
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_ROOT | STPR_FLAG_AGREEMENT)), STPR_MSG_ROOT_AGREEMENT);
    v.operPointToPointMAC = 0;
    EXPECT_EQ(check(Body(STPR_TYPE_RST, STPR_FLAG_ROLE_ROOT | STPR_FLAG_AGREEMENT)), STPR_MSG_OTHER);

    // Lifetime with max age 20 and hello 2: three hellos, then what is left of max age.
    for (auto [age, left] : std::vector<std::pair<uint16_t, uint32_t>>{{1, 6}, {17, 2}, {19, 0}, {20, 0}}) {
        v.portTimes = {age, 20, 15, 2};
        stprUpdtRcvdInfoWhile(record);
        EXPECT_EQ(v.rcvdInfoWhile, left) << age;
    }
}

TEST_F(StprCtl, VersionFlagsFollowTheForceVersion)
{
    stpPortT *record = Record(1);
    stpRapidPortT &v = record->rapidVars;
    const std::vector<uint8_t> rst = Body(STPR_TYPE_RST);
    const std::vector<uint8_t> config = Body(STPR_TYPE_CONFIG, 0);
    v.rcvdBpdu = rst.data();
    Default()->rstpType = STP_RSTP_TYPE_COMPATIBLE;
    stprUpdtBpduVersion(Default(), record);
    EXPECT_EQ(v.rcvdRSTP, 0u);
    Default()->rstpType = STP_RSTP_TYPE_NORMAL;
    stprUpdtBpduVersion(Default(), record);
    EXPECT_EQ(v.rcvdRSTP, 1u);
    v.rcvdBpdu = config.data();
    stprUpdtBpduVersion(Default(), record);
    EXPECT_EQ(v.rcvdSTP, 1u);
    v.rcvdBpdu = nullptr;
}

TEST_F(StprCtl, PointToPointAndRapidCostsFollowThePort)
{
    stpPortT *record = Record(3);
    stpRapidPortT &v = record->rapidVars;
    for (auto [admin, oper] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {1, 1}}) {
        v.adminPointToPointMAC = admin;
        stprPointToPointUpdate(Default(), Port(3));
        EXPECT_EQ(v.operPointToPointMAC, oper) << admin;
    }
    for (auto [speed, cost] : std::vector<std::pair<uint32_t, uint32_t>>{
             {10, 2000000}, {100, 200000}, {1000, 20000}, {10000, 2000}}) {
        stprPortPathCostSpeedUpdate(record, speed, 1);
        EXPECT_EQ(record->rapid.pathCost, cost) << speed;
    }
    stprPortPathCostSpeedUpdate(record, 2500, 1);
    EXPECT_EQ(record->rapid.pathCost, 2000u);
    EXPECT_EQ(record->plain.pathCost, 2u);
}

TEST_F(StprCtl, ModeChangesOfAnEnabledInstanceKeepDisabledPortsAndStartTheMachines)
{
    stpInstanceT *instance = Default();
    stpBridgePrioritySet(instance, 37120);
    stpInstanceEnable(instance, STP_CONSOLE);
    stpPortDisableByCommand(instance, Port(5));
    stprModeSet(instance, STP_MODE_RAPID);
    EXPECT_EQ(instance->protocolMode, STP_MODE_RAPID);
    EXPECT_EQ(instance->status, STP_STATUS_ENABLED);
    EXPECT_EQ(stpGet16(instance->bridgeId), 36864u);
    EXPECT_TRUE(stpStateOff(Record(5)->state));
    EXPECT_EQ(Record(5)->rapidVars.adminPortEnabled, 0u);
    for (uint32_t display : {1u, 2u, 24u}) {
        const stpRapidPortT &v = Record(display)->rapidVars;
        EXPECT_NE(v.pimState, STPR_STATE_NONE) << display;
        EXPECT_NE(v.ppmState, STPR_STATE_NONE) << display;
        EXPECT_FALSE(stpStateOff(Record(display)->state)) << display;
    }
    // Force version: 1 is not a version; compatible is stored; back to rapid.
    stprForceVersionSet(instance, 1, STP_CONSOLE);
    EXPECT_EQ(instance->rstpType, STP_RSTP_TYPE_NORMAL);
    stprForceVersionSet(instance, STP_RSTP_TYPE_COMPATIBLE, STP_CONSOLE);
    EXPECT_EQ(instance->rstpType, STP_RSTP_TYPE_COMPATIBLE);
    stprModeSet(instance, STP_MODE_STANDARD);
    EXPECT_EQ(instance->protocolMode, STP_MODE_STANDARD);
    EXPECT_TRUE(stpStateOff(Record(5)->state));
    EXPECT_EQ(stpGet16(instance->bridgeId), 37120u);
}

TEST_F(StprCtl, APortJoiningADisabledRapidInstanceWaitsForTheInstanceToStart)
{
    // A port added to a rapid instance before ENABLE STP (as a boot script
    // does) and enabled there must not run machines that have not started.
    stpInstanceT *x = stpInstanceCreate("x", 0);
    ASSERT_NE(x, nullptr);
    stprModeSet(x, STP_MODE_RAPID);
    ASSERT_NE(stpPortAdd(x, Port(6)), nullptr);
    stprEnablePort(x, Port(6));
    EXPECT_EQ(stpInstancePortGet(x, Port(6))->rapidVars.pimState, STPR_STATE_NONE);
    stpInstanceEnable(x, STP_CONSOLE);
    EXPECT_NE(stpInstancePortGet(x, Port(6))->rapidVars.pimState, STPR_STATE_NONE);
}

}  // namespace
