// MSTP's BPDUs: classification of received BPDUs under each force version,
// the region test, decode into the records, the BPDUs a port builds and
// sends, the configuration digest, and the decode and hex dump of frames
// that claim more than they hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"

namespace {

using bytesT = std::vector<uint8_t>;

// A version 3, type 2 BPDU of 102 + 16 × `held` octets whose version 3
// length announces `announced` MSTI messages; MSTI message i is for MSTI
// ids[i] (or i + 1).
bytesT Mst(uint32_t announced, uint32_t held, const std::vector<uint16_t> &ids = {})
{
    bytesT b(MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE * held, 0);
    b[2] = 3;
    b[3] = 2;
    mstpPut16(&b[36], 64 + 16 * announced);
    for (uint32_t i = 0; i < held; ++i) {
        uint8_t *msg = &b[102 + 16 * i];
        mstpPut16(msg + 1, 0x8000 | (i < ids.size() ? ids[i] : i + 1));
    }
    return b;
}

bytesT Rst()
{
    bytesT b(36, 0);
    b[2] = 2;
    b[3] = 2;
    return b;
}

bytesT Config(uint32_t length = 35)
{
    return bytesT(length, 0);
}

bytesT Tcn()
{
    return {0, 0, 0, 0x80};
}

// The frame as received (tagged, 802.3 length, LLC), without the CRC.
bytesT FrameOf(const bytesT &bpdu, int32_t lengthField = -1)
{
    const uint32_t field = lengthField < 0 ? static_cast<uint32_t>(bpdu.size() + 3) : static_cast<uint32_t>(lengthField);
    bytesT f = {0x01, 0x80, 0xC2, 0, 0, 0, 0x02, 0, 0, 0, 0, 0x44, 0x81, 0x00, 0x00, 0x01};
    f.push_back(static_cast<uint8_t>(field >> 8));
    f.push_back(static_cast<uint8_t>(field));
    f.insert(f.end(), {0x42, 0x42, 0x03});
    f.insert(f.end(), bpdu.begin(), bpdu.end());
    return f;
}

// The first `count` octets.
bytesT Cut(const bytesT &bytes, size_t count)
{
    return bytesT(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
}

uint32_t ClassifyBytes(const bytesT &frame, uint32_t forceVersion)
{
    mstpBpduViewT view{};
    mstpBpduViewMake(frame.data(), static_cast<uint32_t>(frame.size()), &view);
    return mstpBpduClassifyView(&view, forceVersion);
}

constexpr uint32_t CONFIG = MSTP_BPDU_IS_CONFIG;
constexpr uint32_t RST = MSTP_BPDU_IS_RST;
constexpr uint32_t MST = MSTP_BPDU_IS_MST;
constexpr uint32_t TCN = MSTP_BPDU_IS_TCN;
constexpr uint32_t INVALID = MSTP_BPDU_INVALID;
constexpr uint32_t IGNORED = MSTP_BPDU_IGNORED;
constexpr uint32_t SHORT = MSTP_BPDU_SHORT;

TEST(MstpBpduClassify, EveryKindUnderEachForceVersion)
{
    auto with = [](bytesT b, uint32_t at, uint8_t value) {
        b[at] = value;
        return b;
    };
    bytesT v3Length65 = Mst(0, 0);
    mstpPut16(&v3Length65[36], 64 + 16 * 65);
    v3Length65.resize(102 + 16 * 65, 0);
    bytesT v3Length63 = Mst(0, 0);
    mstpPut16(&v3Length63[36], 63);
    bytesT v3Length70 = Mst(0, 1);
    mstpPut16(&v3Length70[36], 70);
    bytesT mst101 = Mst(0, 0);
    mst101.resize(101);
    const struct {
        const char *name;
        bytesT frame;
        uint32_t force0, force2, force3;
    } cases[] = {
        {"configuration", FrameOf(Config()), CONFIG, CONFIG, CONFIG},
        {"configuration of version 2", FrameOf(with(Config(), 2, 2)), CONFIG, CONFIG, CONFIG},
        {"configuration of 34 octets", FrameOf(Config(34)), SHORT, SHORT, SHORT},
        {"TCN", FrameOf(Tcn()), TCN, TCN, TCN},
        {"TCN whose length field gives 3 octets", FrameOf(Tcn(), 6), SHORT, SHORT, SHORT},
        {"protocol identifier 1", FrameOf(with(Config(), 1, 1)), INVALID, INVALID, INVALID},
        {"version 1", FrameOf(with(Rst(), 2, 1)), INVALID, INVALID, INVALID},
        {"version 4", FrameOf(with(Rst(), 2, 4)), INVALID, INVALID, INVALID},
        {"type 0x55", FrameOf(with(Rst(), 3, 0x55)), IGNORED, IGNORED, IGNORED},
        {"type 2 version 0", FrameOf(with(Rst(), 2, 0)), IGNORED, IGNORED, IGNORED},
        {"RST", FrameOf(Rst()), IGNORED, RST, RST},
        {"RST of 35 octets", FrameOf(Cut(Rst(), 35)), SHORT, SHORT, SHORT},
        {"version 3 type 2 of 35 octets", FrameOf(Cut(Mst(0, 0), 35)), SHORT, SHORT,
         SHORT},
        // A well-formed MST BPDU is an RST BPDU to a bridge in RSTP mode.
        {"MST without MSTI messages", FrameOf(Mst(0, 0)), IGNORED, RST, MST},
        {"MST with one MSTI message", FrameOf(Mst(1, 1)), IGNORED, RST, MST},
        {"MST with 64 MSTI messages", FrameOf(Mst(64, 64)), IGNORED, RST, MST},
        {"MST of 101 octets", FrameOf(mst101), IGNORED, RST, RST},
        {"MST announcing 65 messages", FrameOf(v3Length65), IGNORED, RST, RST},
        {"MST with version 1 length 1", FrameOf(with(Mst(0, 0), 35, 1)), IGNORED, RST, RST},
        {"MST with version 3 length 63", FrameOf(v3Length63), IGNORED, RST, RST},
        {"MST with version 3 length 70", FrameOf(v3Length70), IGNORED, RST, RST},
        // The MSTI messages announced must be there.
        {"MST announcing 2 messages holding 1", FrameOf(Mst(2, 1)), IGNORED, RST, RST},
        {"MST announcing 1 message, length field without it", FrameOf(Mst(1, 1), 105), IGNORED, RST, RST},
        {"MST announcing 1 message, frame cut after 110 octets",
         Cut(FrameOf(Mst(1, 1)), 21 + 110), IGNORED, RST, RST},
        // A length field below the LLC header's size does not wrap.
        {"length field 2", FrameOf(Mst(1, 1), 2), SHORT, SHORT, SHORT},
        {"length field 0", FrameOf(Config(), 0), SHORT, SHORT, SHORT},
        // A length field beyond the frame is cut to what was received.
        {"length field 0xFFFF", FrameOf(Mst(1, 1), 0xFFFF), IGNORED, RST, MST},
        {"frame of 20 octets", Cut(FrameOf(Config()), 20), SHORT, SHORT, SHORT},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClassifyBytes(c.frame, 0), c.force0) << c.name;
        EXPECT_EQ(ClassifyBytes(c.frame, 2), c.force2) << c.name;
        EXPECT_EQ(ClassifyBytes(c.frame, 3), c.force3) << c.name;
    }

    // Each rejection names the counter it is counted in.
    EXPECT_EQ(mstpBpduRejectCounter(INVALID), MSTP_CNT_BAD_PROTOCOL);
    EXPECT_EQ(mstpBpduRejectCounter(IGNORED), MSTP_CNT_BAD_TYPE);
    EXPECT_EQ(mstpBpduRejectCounter(SHORT), MSTP_CNT_TOO_SHORT);
    for (uint32_t valid : {CONFIG, RST, MST, TCN})
        EXPECT_EQ(mstpBpduRejectCounter(valid), MSTP_BPDU_NO_COUNTER);
}

TEST(MstpBpduDigest, AllCistTableAndByteOrder)
{
    // Expected values from Python's hmac module: hmac.new(key, table,
    // hashlib.md5) with key 13AC06A62E47FD51F95D2BA243CD0346 and the table
    // as 4096 big-endian two-octet MSTI ids; the first is the standard's
    // digest of the all-CIST table.
    static uint16_t map[4096];
    uint8_t digest[MSTP_DIGEST_SIZE];
    EXPECT_EQ(mstpDigestCompute(map, digest), 16u);
    const uint8_t allCist[16] = {0xac, 0x36, 0x17, 0x7f, 0x50, 0x28, 0x3c, 0xd4,
                                 0xb8, 0x38, 0x21, 0xd8, 0xab, 0x26, 0xde, 0x62};
    EXPECT_EQ(std::memcmp(digest, allCist, 16), 0);
    map[10] = 1;
    map[20] = 258;  // two octets that differ, so the byte order shows
    EXPECT_EQ(mstpDigestCompute(map, digest), 16u);
    const uint8_t mapped[16] = {0x7f, 0x6e, 0xf2, 0xd6, 0x6b, 0x68, 0xa4, 0x46,
                                0x29, 0xfd, 0x8b, 0x13, 0x13, 0xb0, 0x8b, 0x5a};
    EXPECT_EQ(std::memcmp(digest, mapped, 16), 0);
}

class MstpBpduTest : public mstpUnit {
protected:
    // The records outlive a test: its MSTIs go, so the next one starts without.
    void TearDown() override
    {
        std::vector<uint32_t> ids;
        utlListIterT it{};
        for (utlListIterInit(&it, mstpBridge_g.mstiList); utlListIterValid(&it);)
            ids.push_back(reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it))->mstiId);
        for (uint32_t id : ids) {
            mstpVlanMapMstiClear(id);
            mstpMstiDestroy(id);
        }
        mstpUnit::TearDown();
    }
    static constexpr uint32_t P = 1;  // front port 1
    static std::string Text(utlPrintHandleT handle) { return cmdDriverCollect().text(handle); }
    static absPortNumT Abs() { return Port(P); }
    // Roles selected on the port in every tree, so it may send.
    static void RolesDesignated()
    {
        mstpTreePortVarsGet(0, Abs())->role = MSTP_ROLE_DESIGNATED;
        for (uint32_t id : {3u, 7u}) {
            if (mstpTreePortVarsT *v = mstpTreePortVarsGet(id, Abs()); v != nullptr)
                v->role = MSTP_ROLE_DESIGNATED;
        }
    }
};

TEST_F(MstpBpduTest, ClassifyUsesTheBridgeForceVersion)
{
    switchPktT *packet = BpduFrame(P, Mst(1, 1));
    mstpBridge_g.forceVersion = 3;
    EXPECT_EQ(mstpBpduClassify(Abs(), packet), MST);
    mstpBridge_g.forceVersion = 2;
    EXPECT_EQ(mstpBpduClassify(Abs(), packet), RST);
    mstpBridge_g.forceVersion = 0;
    EXPECT_EQ(mstpBpduClassify(Abs(), packet), IGNORED);
    monoAppBufferChainFree(packet);
}

// Through the receive path of an enabled bridge: what each BPDU is counted as.
TEST_F(MstpBpduTest, ReceivedBpdusCountedByTheirClassification)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    ASSERT_NE(mstpEnable(), 0u);
    bytesT mst = Mst(1, 1, {3});
    mst[4] = MSTP_FLAG_ROLE_DESIGNATED;
    bytesT shortMessages = Mst(2, 1, {3});
    shortMessages[4] = MSTP_FLAG_ROLE_DESIGNATED;
    const struct {
        const char *name;
        uint32_t forceVersion;
        bytesT bpdu;
        int32_t lengthField;
        uint32_t counter;
    } cases[] = {
        {"MST in MSTP mode", 3, mst, -1, MSTP_CNT_RX_MST},
        {"MST in RSTP mode", 2, mst, -1, MSTP_CNT_RX_RST},
        {"MST in STP mode", 0, mst, -1, MSTP_CNT_BAD_TYPE},
        {"MST missing an announced message", 3, shortMessages, -1, MSTP_CNT_RX_RST},
        {"length field 2", 3, mst, 2, MSTP_CNT_TOO_SHORT},
        {"protocol identifier 1", 3, [] { bytesT b = Rst(); b[1] = 1; return b; }(), -1, MSTP_CNT_BAD_PROTOCOL},
        {"TCN", 3, Tcn(), -1, MSTP_CNT_RX_CONFIG},
    };
    for (const auto &c : cases) {
        if (mstpForceVersionGet() != c.forceVersion)
            mstpForceVersionSet(c.forceVersion);
        const uint32_t any = mstpPortCounterGet(Abs(), MSTP_CNT_RX_ANY);
        const uint32_t counted = mstpPortCounterGet(Abs(), c.counter);
        Inject(P, c.bpdu, c.lengthField);
        EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_RX_ANY), any + 1) << c.name;
        EXPECT_EQ(mstpPortCounterGet(Abs(), c.counter), counted + 1) << c.name;
        EXPECT_EQ(mstpPortGet(Abs())->pendingBpdu, nullptr) << c.name;
        Sent();
    }
    mstpForceVersionSet(3);
}

TEST_F(MstpBpduTest, RegionTestComparesTheWholeConfigurationIdentifier)
{
    mstpConfigNameSet("Region1");
    mstpRevisionLevelSet(7);
    bytesT ours = Mst(0, 0);
    std::memcpy(&ours[38], &mstpBridge_g.configId, 51);
    mstpPortT *record = mstpPortGet(Abs());
    ASSERT_NE(record, nullptr);
    auto test = [&](const bytesT &bpdu) {
        switchPktT *packet = BpduFrame(P, bpdu);
        const uint32_t result = mstpBpduRegionTest(Abs(), packet);
        monoAppBufferChainFree(packet);
        return result;
    };
    record->rcvdRSTP = 1;
    EXPECT_EQ(test(ours), 1u);
    bytesT otherCase = ours;
    otherCase[39] = 'r';  // "region1": another region
    EXPECT_EQ(test(otherCase), 0u);
    bytesT otherDigest = ours;
    otherDigest[88] ^= 1;
    EXPECT_EQ(test(otherDigest), 0u);
    bytesT otherRevision = ours;
    otherRevision[72] = 8;
    EXPECT_EQ(test(otherRevision), 0u);
    // An RST BPDU, or an MST BPDU taken as one in RSTP mode, is external.
    bytesT asRst = ours;
    asRst[2] = 2;
    EXPECT_EQ(test(asRst), 0u);
    mstpBridge_g.forceVersion = 2;
    EXPECT_EQ(test(ours), 0u);
    mstpBridge_g.forceVersion = 3;
    record->rcvdRSTP = 0;
    EXPECT_EQ(test(ours), 0u);
}

// An MST BPDU from inside the region with messages for MSTIs 3, 9 (none
// here) and 7, its type rewritten to 4 as the receive machine does.
bytesT DecodeSample()
{
    bytesT b = Mst(3, 3, {3, 9, 7});
    b[3] = MSTP_TYPE_MST;
    b[4] = 0x0D;                                                    // designated, TC
    const uint8_t root[8] = {0x10, 0x00, 1, 2, 3, 4, 5, 6};
    std::memcpy(&b[5], root, 8);
    mstpPut32(&b[13], 200000);
    const uint8_t regional[8] = {0x20, 0x00, 1, 1, 1, 1, 1, 1};
    std::memcpy(&b[17], regional, 8);
    mstpPut16(&b[25], 0x8002);
    mstpPut16(&b[27], 1 << 8);
    mstpPut16(&b[29], 20 << 8);
    mstpPut16(&b[31], 2 << 8);
    mstpPut16(&b[33], 15 << 8);
    mstpPut32(&b[89], 40000);
    const uint8_t cistBridge[8] = {0x30, 0x00, 9, 9, 9, 9, 9, 9};
    std::memcpy(&b[93], cistBridge, 8);
    b[101] = 19;
    uint8_t *m3 = &b[102];
    m3[0] = 0x01;  // TC
    std::memcpy(m3 + 1, regional, 8);
    mstpPut16(m3 + 1, 0x4003);
    mstpPut32(m3 + 9, 20000);
    m3[13] = 0x50;
    m3[14] = 0x60;
    m3[15] = 18;
    uint8_t *m7 = &b[134];
    mstpPut16(m7 + 1, 0x8007);
    m7[15] = 17;
    return b;
}

TEST_F(MstpBpduTest, DecodeCopiesTheCistAndTheRegionsMstiMessages)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    mstpPortGet(Abs())->rcvdInternal = 1;
    mstpTreePortT *m3 = mstpMstiPortGet(3, Abs());
    mstpPut16(m3->portPriorityVector.receivingPortId, 0x8002);
    switchPktT *packet = BpduFrame(P, DecodeSample());
    ASSERT_EQ(mstpBpduDecode(Abs(), packet), 1u);

    const mstpTreePortT *cist = mstpCistPortGet(Abs());
    EXPECT_EQ(cist->rcvdHeader[2], 3);
    EXPECT_EQ(cist->rcvdHeader[3], MSTP_TYPE_MST);
    EXPECT_EQ(cist->rcvdHeader[4], 0x0D);
    const mstpPriorityVectorT &v = cist->messagePriority;
    EXPECT_EQ(v.rootId.priority[0], 0x10);
    EXPECT_EQ(v.rootId.mac[5], 6);
    EXPECT_EQ(mstpGet32(v.externalRootPathCost), 200000u);
    EXPECT_EQ(v.regionalRootId.priority[0], 0x20);
    EXPECT_EQ(mstpGet32(v.internalRootPathCost), 40000u);
    EXPECT_EQ(v.designatedBridgeId.priority[0], 0x30);  // the CIST bridge identifier of an MST BPDU
    EXPECT_EQ(mstpGet16(v.designatedPortId), 0x8002);
    EXPECT_EQ(mstpGet16(v.receivingPortId), 0);
    const mstpTimesT &t = cist->messageTimes;
    EXPECT_EQ(t.messageAge, 1);
    EXPECT_EQ(t.maxAge, 20);
    EXPECT_EQ(t.helloTime, 2);
    EXPECT_EQ(t.forwardDelay, 15);
    EXPECT_EQ(t.remainingHops, 19);

    EXPECT_EQ(m3->vars.rcvdMsg, 1u);
    EXPECT_EQ(m3->rcvdHeader[0], 0x01);
    const mstpPriorityVectorT &w = m3->messagePriority;
    EXPECT_EQ(mstpGet16(w.regionalRootId.priority), 0x4000);  // the MSTI id is not kept
    EXPECT_EQ(mstpGet32(w.internalRootPathCost), 20000u);
    EXPECT_EQ(mstpGet16(w.designatedBridgeId.priority), 0x5000);
    EXPECT_EQ(w.designatedBridgeId.mac[0], 9);
    EXPECT_EQ(mstpGet16(w.designatedPortId), 0x6002);
    EXPECT_EQ(mstpGet16(w.receivingPortId), 0x8002);
    EXPECT_EQ(mstpGet32(w.externalRootPathCost), 0u);
    EXPECT_EQ(m3->messageTimes.remainingHops, 18);
    // The message for MSTI 9 is skipped, MSTI 7's taken.
    EXPECT_EQ(mstpMstiPortGet(7, Abs())->vars.rcvdMsg, 1u);
    EXPECT_EQ(mstpMstiPortGet(7, Abs())->messageTimes.remainingHops, 17);

    EXPECT_EQ(mstpBpduFlagsRecord(Abs(), packet), 1u);
    EXPECT_EQ(cist->vars.rcvdTc, 1u);
    EXPECT_EQ(m3->vars.rcvdTc, 1u);
    EXPECT_EQ(mstpMstiPortGet(7, Abs())->vars.rcvdTc, 0u);
    monoAppBufferChainFree(packet);
}

TEST_F(MstpBpduTest, ExternalAndShortBpdusLeaveTheMstisAlone)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    mstpTreePortT *m3 = mstpMstiPortGet(3, Abs());
    mstpTreePortT *m7 = mstpMstiPortGet(7, Abs());
    mstpTreePortT *cist = mstpCistPortGet(Abs());
    mstpPortT *record = mstpPortGet(Abs());

    // External: no MSTI message is taken, a TC reaches every tree.
    record->rcvdInternal = 0;
    bytesT sample = DecodeSample();
    switchPktT *packet = BpduFrame(P, sample);
    mstpBpduDecode(Abs(), packet);
    mstpBpduFlagsRecord(Abs(), packet);
    monoAppBufferChainFree(packet);
    EXPECT_EQ(m3->vars.rcvdMsg, 0u);
    EXPECT_EQ(m3->messageTimes.remainingHops, 0);
    EXPECT_EQ(cist->vars.rcvdTc, 1u);
    EXPECT_EQ(m3->vars.rcvdTc, 1u);
    EXPECT_EQ(m7->vars.rcvdTc, 1u);

    // Internal, but the frame's length field stops after the first message:
    // the later ones are not read.
    m3->vars.rcvdTc = 0;
    record->rcvdInternal = 1;
    packet = BpduFrame(P, sample, 102 + 16 + 3);
    mstpBpduDecode(Abs(), packet);
    monoAppBufferChainFree(packet);
    EXPECT_EQ(m3->vars.rcvdMsg, 1u);
    EXPECT_EQ(m7->vars.rcvdMsg, 0u);

    // An RST BPDU's designated bridge is its bridge identifier field.
    bytesT rst = Rst();
    rst[17] = 0x70;
    rst[4] = 0x80;  // acknowledgement
    packet = BpduFrame(P, rst);
    mstpBpduDecode(Abs(), packet);
    mstpBpduFlagsRecord(Abs(), packet);
    monoAppBufferChainFree(packet);
    EXPECT_EQ(cist->messagePriority.designatedBridgeId.priority[0], 0x70);
    EXPECT_EQ(record->rcvdTcAck, 1u);

    // A TCN: rcvdTcn and rcvdTc in every MSTI, nothing else copied.
    m3->vars.rcvdTc = m7->vars.rcvdTc = 0;
    cist->rcvdHeader[4] = 0x55;
    packet = BpduFrame(P, Tcn());
    mstpBpduDecode(Abs(), packet);
    mstpBpduFlagsRecord(Abs(), packet);
    monoAppBufferChainFree(packet);
    EXPECT_EQ(cist->rcvdHeader[3], MSTP_TYPE_TCN);
    EXPECT_EQ(cist->rcvdHeader[4], 0x55);
    EXPECT_EQ(record->rcvdTcn, 1u);
    EXPECT_EQ(m3->vars.rcvdTc, 1u);
    EXPECT_EQ(m7->vars.rcvdTc, 1u);
}

TEST_F(MstpBpduTest, MstBpduSentWithMstiMessagesInAscendingOrder)
{
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(3, 0x4000), MSTP_CREATE_OK);
    mstpMaxHopsSet(12);
    Sent();
    // Nothing while an MSTI has not selected the port's role.
    mstpTreePortVarsGet(0, Abs())->role = MSTP_ROLE_DESIGNATED;
    EXPECT_EQ(mstpTxMstp(Abs()), 0u);
    EXPECT_TRUE(SentBpdus(P).empty());

    RolesDesignated();
    mstpTreePortT *cist = mstpCistPortGet(Abs());
    cist->vars.agree = 1;
    cist->vars.proposing = 1;
    cist->vars.tcWhile = 2;
    cist->portTimes.remainingHops = 12;
    mstpPut32(cist->portPriorityVector.internalRootPathCost, 40000);
    mstpTreePortT *m7 = mstpMstiPortGet(7, Abs());
    m7->master = 1;
    m7->vars.forwarding = 1;
    m7->portTimes.remainingHops = 11;
    m7->portPriorityVector.regionalRootId = *mstpTreeBridgeIdGet(7);
    const uint32_t sentBefore = mstpPortCounterGet(Abs(), MSTP_CNT_TX_MST);
    ASSERT_EQ(mstpTxMstp(Abs()), 1u);
    EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_TX_MST), sentBefore + 1);
    EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_TX_ANY), 1u);

    const auto frames = SentBpdus(P);
    ASSERT_EQ(frames.size(), 1u);
    const bytesT &f = frames[0];
    ASSERT_EQ(f.size(), 21u + 102 + 32);
    EXPECT_EQ(mstpGet16(&f[12]), 0x8100);
    EXPECT_EQ(mstpGet16(&f[16]), 102u + 32 + 3);
    EXPECT_EQ(f[18], 0x42);
    EXPECT_EQ(f[19], 0x42);
    EXPECT_EQ(f[20], 0x03);
    const bytesT b = BpduOf(f);
    EXPECT_EQ(b[2], 3);
    EXPECT_EQ(b[3], 2);
    EXPECT_EQ(b[4], MSTP_FLAG_ROLE_DESIGNATED | MSTP_FLAG_AGREEMENT | MSTP_FLAG_PROPOSAL | MSTP_FLAG_TC);
    EXPECT_EQ(b[35], 0);
    EXPECT_EQ(mstpGet16(&b[36]), 64u + 32);
    EXPECT_EQ(std::memcmp(&b[38], &mstpBridge_g.configId, 51), 0);
    EXPECT_EQ(mstpGet32(&b[89]), 40000u);
    EXPECT_EQ(std::memcmp(&b[93], &mstpBridge_g.cist.bridgeId, 8), 0);
    EXPECT_EQ(b[101], 12);
    // MSTI 3 first; MSTI 7 with priority 0x8000 begins 0x80 0x07.
    EXPECT_EQ(mstpGet16(&b[102 + 1]) & 0x0FFF, 3u);
    EXPECT_EQ(b[102 + 13], 0x40);
    const uint8_t *msg7 = &b[118];
    EXPECT_EQ(msg7[1], 0x80);
    EXPECT_EQ(msg7[2], 0x07);
    EXPECT_EQ(std::memcmp(msg7 + 3, switchGetMacAddress(), 6), 0);
    EXPECT_EQ(msg7[0], MSTP_FLAG_ROLE_DESIGNATED | MSTP_FLAG_FORWARDING | MSTP_FLAG_MASTER);
    EXPECT_EQ(msg7[13], 0x80);
    EXPECT_EQ(msg7[14], 128);
    EXPECT_EQ(msg7[15], 11);
}

TEST_F(MstpBpduTest, RstAndStpModesSendTheirOwnBpdus)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    RolesDesignated();
    Sent();
    mstpBridge_g.forceVersion = 2;
    ASSERT_EQ(mstpTxMstp(Abs()), 1u);
    EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_TX_RST), 1u);
    auto frames = SentBpdus(P);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 21u + 102);
    EXPECT_EQ(mstpGet16(&frames[0][16]), 105u);
    bytesT b = BpduOf(frames[0]);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[3], 2);
    for (uint32_t i = 36; i < 102; ++i)
        EXPECT_EQ(b[i], 0) << i;
    // The bridge identifier field holds the CIST regional root.
    EXPECT_EQ(std::memcmp(&b[17], &mstpCistPortGet(Abs())->portPriorityVector.regionalRootId, 8), 0);

    mstpBridge_g.forceVersion = 0;
    mstpCistPortGet(Abs())->vars.tcWhile = 1;
    mstpPortGet(Abs())->tcAck = 1;
    ASSERT_EQ(mstpTxConfig(Abs()), 1u);
    ASSERT_EQ(mstpTxTcn(Abs()), 1u);
    EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_TX_CONFIG), 2u);
    EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_TX_ANY), 3u);
    frames = SentBpdus(P);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(mstpGet16(&frames[0][16]), 38u);
    b = BpduOf(frames[0]);
    ASSERT_EQ(b.size(), 35u);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(b[4], MSTP_FLAG_TC | MSTP_FLAG_TC_ACK);
    EXPECT_EQ(std::memcmp(&b[17], &mstpBridge_g.cist.bridgeId, 8), 0);
    EXPECT_EQ(mstpGet16(&b[29]), static_cast<uint32_t>(mstpCistPortGet(Abs())->portTimes.maxAge) << 8);
    EXPECT_EQ(BpduOf(frames[1]), (bytesT{0, 0, 0, 0x80}));
    EXPECT_EQ(mstpGet16(&frames[1][16]), 7u);

    // Link down: nothing sent, nothing counted.
    switchPortGet(Abs())->siModeAct &= ~0x40u;
    EXPECT_EQ(mstpTxConfig(Abs()), 0u);
    EXPECT_EQ(mstpPortCounterGet(Abs(), MSTP_CNT_TX_ANY), 3u);
    EXPECT_TRUE(SentBpdus(P).empty());
}

// The VID in a sent BPDU's tag: the port's untagged VID, else the first of
// its VLANs (a tagged-only link between switches), else 1; the frame always
// leaves untagged.
TEST_F(MstpBpduTest, SentBpdusCarryTheUntaggedVidOrTheFirstVlanOfThePort)
{
    MakeVlan(20, "twenty", {6});
    const switchPortMapT seven = Ports({7});
    const switchPortMapT eight = Ports({8});
    ASSERT_EQ(vlanDeletePorts(vlanTable_g[1], &seven, VLAN_CONSOLE, 1, 0), 1u);
    ASSERT_EQ(vlanDeletePorts(vlanTable_g[1], &eight, VLAN_CONSOLE, 1, 0), 1u);
    MakeVlan(30, "thirty", {}, {7});
    const struct {
        uint32_t display;
        uint32_t vid;
    } cases[] = {{1, 1}, {6, 20}, {7, 30}, {8, 1}};
    mstpBridge_g.forceVersion = 0;
    Sent();
    for (const auto &c : cases) {
        ASSERT_EQ(mstpTxTcn(Port(c.display)), 1u) << c.display;
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.display;
        EXPECT_EQ(sent[0].display, c.display);
        EXPECT_TRUE(sent[0].untagged) << c.display;
        EXPECT_EQ(mstpGet16(&sent[0].frame[14]) & 0x0FFF, c.vid) << c.display;
    }
    mstpBridge_g.forceVersion = 3;
}

TEST_F(MstpBpduTest, DigestUpdateFollowsTheVlanMap)
{
    const uint8_t allCist[16] = {0xac, 0x36, 0x17, 0x7f, 0x50, 0x28, 0x3c, 0xd4,
                                 0xb8, 0x38, 0x21, 0xd8, 0xab, 0x26, 0xde, 0x62};
    EXPECT_EQ(std::memcmp(mstpBridge_g.configId.digest, allCist, 16), 0);
    mstpVlanMap_g[10] = 1;
    mstpVlanMap_g[20] = 258;
    EXPECT_EQ(mstpDigestUpdate(), 16u);
    const uint8_t mapped[16] = {0x7f, 0x6e, 0xf2, 0xd6, 0x6b, 0x68, 0xa4, 0x46,
                                0x29, 0xfd, 0x8b, 0x13, 0x13, 0xb0, 0x8b, 0x5a};
    EXPECT_EQ(std::memcmp(mstpBridge_g.configId.digest, mapped, 16), 0);
    mstpVlanMap_g[10] = 0;
    mstpVlanMap_g[20] = 0;
    mstpDigestUpdate();
}

// The hex pairs of a dump section: octets printed between its title and
// the next title (or the closing rule).
uint32_t HexOctets(const std::string &dump, const std::string &title)
{
    const size_t at = dump.find(title);
    if (at == std::string::npos)
        return 0;
    const size_t from = at + title.size();
    size_t to = dump.find("\r\n\r\n", from);
    const size_t rule = dump.find("---", from);
    if (to == std::string::npos || (rule != std::string::npos && rule < to))
        to = rule;
    uint32_t digits = 0;
    for (size_t i = from; i < to; ++i)
        digits += std::isxdigit(static_cast<unsigned char>(dump[i])) != 0 ? 1 : 0;
    return digits / 2;
}

TEST_F(MstpBpduTest, DecodeAndDumpStayInsideTheFrame)
{
    constexpr utlPrintHandleT OUT = MSTP_CONSOLE;
    Text(OUT);
    const struct {
        const char *name;
        bytesT frame;
        uint32_t messagesShown;  // decode
        uint32_t common, unique, messages;  // dump sections
    } cases[] = {
        {"MST with 64 messages", FrameOf(Mst(64, 64)), 64, 35, 67, 1024},
        {"MST announcing 64, holding 2", FrameOf(Mst(64, 2)), 2, 35, 67, 32},
        {"MST announcing 3, length field 110", FrameOf(Mst(3, 3), 113), 0, 35, 67, 8},
        {"MST announcing 70 messages", FrameOf(Mst(70, 70)), 70, 35, 67, 64},
        {"RST", FrameOf(Rst()), 0, 35, 1, 0},
        {"configuration, length field 2", FrameOf(Config(), 2), 0, 0, 0, 0},
        {"frame of 19 octets", Cut(FrameOf(Config()), 19), 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        mstpBpduDebugDecode(OUT, Abs(), c.frame.data(), static_cast<uint32_t>(c.frame.size()), MSTP_BPDU_IN);
        const std::string decode = Text(OUT);
        EXPECT_NE(decode.find("MSTP Port = 1 In:"), std::string::npos) << c.name;
        uint32_t shown = 0;
        for (size_t at = decode.find("MSTI Regional root Id"); at != std::string::npos;
             at = decode.find("MSTI Regional root Id", at + 1))
            ++shown;
        EXPECT_EQ(shown, c.messagesShown) << c.name;

        mstpBpduDebugDump(OUT, Abs(), c.frame.data(), static_cast<uint32_t>(c.frame.size()), MSTP_BPDU_OUT);
        const std::string dump = Text(OUT);
        EXPECT_NE(dump.find("MSTP Port 1 :Out\r\n"), std::string::npos) << c.name;
        EXPECT_EQ(HexOctets(dump, "Octets 1 - 35"), c.common) << c.name;
        EXPECT_EQ(HexOctets(dump, "Octets 36 - 102"), c.unique) << c.name;
        EXPECT_EQ(HexOctets(dump, "Octets 103+"), c.messages) << c.name;
    }

    // A decoded MST BPDU shows its configuration identifier.
    bytesT named = Mst(1, 1);
    std::memcpy(&named[39], "Region1", 7);
    const bytesT namedFrame = FrameOf(named);
    mstpBpduDebugDecode(OUT, Abs(), namedFrame.data(), static_cast<uint32_t>(namedFrame.size()), MSTP_BPDU_IN);
    const std::string decode = Text(OUT);
    EXPECT_NE(decode.find("Msg Type = RST   "), std::string::npos);
    EXPECT_NE(decode.find("Source = 02-00-00-00-00-44"), std::string::npos);
    EXPECT_NE(decode.find("Configuration Name ............... Region1\r\n"), std::string::npos);
    EXPECT_NE(decode.find("MSTID component of Regional root Id"), std::string::npos);
}

TEST_F(MstpBpduTest, DebugOutputGoesToTheFirstTreePortWithTheMode)
{
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    constexpr utlPrintHandleT SESSION = 20;
    cmdDriverDiscard();
    const bytesT frame = FrameOf(Rst());
    mstpBpduDebug(Abs(), frame.data(), static_cast<uint32_t>(frame.size()), MSTP_BPDU_IN);
    EXPECT_EQ(Text(MSTP_CONSOLE), "");
    mstpTreePortT *m3 = mstpMstiPortGet(3, Abs());
    m3->vars.debug.modes = MSTP_DEBUG_PKT;
    m3->vars.debug.output = SESSION;
    mstpCistPortGet(Abs())->vars.debug.modes = MSTP_DEBUG_MSG;
    mstpBpduDebug(Abs(), frame.data(), static_cast<uint32_t>(frame.size()), MSTP_BPDU_IN);
    const cmdDriverResultT out = cmdDriverCollect();
    EXPECT_NE(out.text(MSTP_CONSOLE).find("MSTP Port = 1 In:"), std::string::npos);
    EXPECT_EQ(out.text(MSTP_CONSOLE).find("MSTP Port 1 :In"), std::string::npos);
    EXPECT_NE(out.text(SESSION).find("MSTP Port 1 :In"), std::string::npos);
    m3->vars.debug.modes = 0;
    mstpCistPortGet(Abs())->vars.debug.modes = 0;
}

}  // namespace
