// TSEC1 of board 255 on "if:NAME", a veth end whose peer e0 is a host in
// its own namespace, or on "tap:e0", a TAP in the host's namespace (the
// host 198.18.255.2/24 on e0 either way): the PHY's link follows the
// interface, and a ping from the host is answered through the controller's
// rings by a small responder playing the driver (ARP and echo replies from
// 198.18.255.15).
#include <atomic>
#include <chrono>
#include <thread>

#include "ethmodel_rig.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

const std::vector<uint8_t> OWN_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};
constexpr uint32_t OWN_IP = 0xC612FF0F;  // 198.18.255.15
constexpr uint32_t RX_COUNT = 8;
constexpr uint32_t TX_COUNT = 8;

uint16_t checksum_f(const uint8_t *data, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t{data[i]} << 8 | data[i + 1];
    if ((length & 1) != 0)
        sum += uint32_t{data[length - 1]} << 8;
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void put16_f(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

// The host's side of TSEC1's wire: a veth pair (the host in its own
// namespace on e0, TSEC1 on the other end in another) or a TAP the model
// makes in the host's namespace.
enum class wireT { Veth, Tap };

class EthModelPeers : public EthModelRig, public ::testing::WithParamInterface<wireT> {
protected:
    void SetUp() override
    {
        EthModelRig::SetUp();
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        host_ = std::make_unique<TestNetns>("ehm");
        ASSERT_TRUE(host_->Made());
        const bool veth = GetParam() == wireT::Veth;
        if (veth) {
            modelSide_ = std::make_unique<TestNetns>("ems");
            ASSERT_TRUE(modelSide_->Made());
            veth_ = std::make_unique<TestVeth>(*host_, "e0", *modelSide_, "tsec1");
            const ::testing::AssertionResult made = veth_->Made();
            if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
                GTEST_SKIP() << "this kernel has no veth pairs";
            ASSERT_TRUE(made);
        }
        Create(0xFF);
        PhyResetPulse();
        {
            TestNetnsEnter enter(veth ? *modelSide_ : *host_);
            ASSERT_TRUE(enter.Entered());
            boardEthernetPortT port;
            port.kind = veth ? boardEthernetAttachKindT::Interface : boardEthernetAttachKindT::Tap;
            port.name = veth ? "tsec1" : "e0";
            std::string reason;
            ASSERT_EQ(EthModelAttach(ethModelControllerT::Tsec1, port, &reason),
                      ethModelStatusT::Ok)
                << reason;
        }
        ASSERT_TRUE(host_->Run({"sysctl", "-qw", "net.ipv6.conf.e0.disable_ipv6=1"}));
        ASSERT_TRUE(host_->AddressAdd("e0", "198.18.255.2/24"));
        TsecUp(TX_COUNT, RX_COUNT);
        Write(ETH_TSEC_MACSTNADDR1, 0x99000000);  // OWN_MAC
        Write(ETH_TSEC_MACSTNADDR2, 0x00020000);
        ASSERT_EQ(EthModelStart(), ethModelStatusT::Ok);
    }
    void TearDown() override
    {
        EthModelRig::TearDown();
        veth_.reset();
        modelSide_.reset();
        host_.reset();
    }

    // Waits at most two seconds for the PHY's link to read `up`.
    bool LinkBecomes(bool up)
    {
        return TestWaitUntil([&] { return ((MiiRead(1, 17) & 0x0400) != 0) == up; }, std::chrono::seconds(2),
                             std::chrono::milliseconds(10));
    }

    // One frame out through the next transmit descriptor.
    void Send(const std::vector<uint8_t> &frame)
    {
        TxFrame(txNext_, frame);
        txNext_ = (txNext_ + 1) % TX_COUNT;
        Write(ETH_TSEC_TSTAT, 0x80000000);
    }

    // Plays the driver until stopped: each received frame taken off the
    // ring (its descriptor given back), ARP requests and echo requests for
    // OWN_IP answered. The replies sent are counted.
    void Respond(const std::atomic<bool> &stop, uint32_t *echoes)
    {
        uint32_t next = 0;
        while (!stop) {
            const uint16_t status = BdStatus(RIG_RX_RING, next);
            if ((status & 0x8000) != 0) {
                // The driver's poll of its ring: the step until a frame comes.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const uint8_t *data = At(RIG_RX_DATA + next * RIG_BUFFER);
            std::vector<uint8_t> frame(data, data + BdLength(RIG_RX_RING, next) - 4);
            Bd(RIG_RX_RING, next, static_cast<uint16_t>(0x9000 | (next + 1 == RX_COUNT ? 0x2000 : 0)),
               0, Phys(RIG_RX_DATA + next * RIG_BUFFER));
            next = (next + 1) % RX_COUNT;
            Answer(frame, echoes);
        }
    }

    void Answer(std::vector<uint8_t> frame, uint32_t *echoes)
    {
        if (frame.size() < 42)
            return;
        const uint16_t type = Be16(&frame[12]);
        if (type == 0x0806 && Be16(&frame[20]) == 1 && Be32(&frame[38]) == OWN_IP) {
            std::vector<uint8_t> reply = frame;
            std::copy(frame.begin() + 6, frame.begin() + 12, reply.begin());
            std::copy(OWN_MAC.begin(), OWN_MAC.end(), reply.begin() + 6);
            put16_f(&reply[20], 2);
            std::copy(OWN_MAC.begin(), OWN_MAC.end(), reply.begin() + 22);
            std::copy(frame.begin() + 38, frame.begin() + 42, reply.begin() + 28);
            std::copy(frame.begin() + 22, frame.begin() + 32, reply.begin() + 32);
            Send(reply);
            return;
        }
        const size_t ihl = (frame[14] & 0x0F) * 4U;
        if (type != 0x0800 || frame[23] != 1 || Be32(&frame[30]) != OWN_IP ||
            frame.size() < 14 + ihl + 8 || frame[14 + ihl] != 8)
            return;
        std::vector<uint8_t> reply(frame.begin(), frame.begin() + 14 + Be16(&frame[16]));
        std::copy(frame.begin() + 6, frame.begin() + 12, reply.begin());
        std::copy(OWN_MAC.begin(), OWN_MAC.end(), reply.begin() + 6);
        std::copy(frame.begin() + 26, frame.begin() + 30, reply.begin() + 30);
        std::copy(frame.begin() + 30, frame.begin() + 34, reply.begin() + 26);
        reply[14 + ihl] = 0;
        put16_f(&reply[14 + ihl + 2], 0);
        put16_f(&reply[14 + ihl + 2], checksum_f(&reply[14 + ihl], reply.size() - 14 - ihl));
        Send(reply);
        ++*echoes;
    }

    std::unique_ptr<TestNetns> host_;
    std::unique_ptr<TestNetns> modelSide_;
    std::unique_ptr<TestVeth> veth_;
    uint32_t txNext_ = 0;
};

TEST_P(EthModelPeers, ThePhysLinkFollowsTheInterface)
{
    EXPECT_TRUE(LinkBecomes(true));
    ASSERT_TRUE(host_->Run({"ip", "link", "set", "e0", "down"}));
    EXPECT_TRUE(LinkBecomes(false));
    ASSERT_TRUE(host_->Run({"ip", "link", "set", "e0", "up"}));
    EXPECT_TRUE(LinkBecomes(true));
}

TEST_P(EthModelPeers, APingFromTheHostIsAnsweredThroughTheControllersRings)
{
    ASSERT_TRUE(LinkBecomes(true));
    std::atomic<bool> stop{false};
    uint32_t echoes = 0;
    std::thread responder([&] { Respond(stop, &echoes); });
    std::string output;
    const ::testing::AssertionResult pinged =
        host_->Run({"ping", "-c", "3", "-i", "0.2", "-W", "2", "198.18.255.15"}, &output);
    stop = true;
    responder.join();
    EXPECT_TRUE(pinged) << output;
    EXPECT_EQ(echoes, 3u);
}

INSTANTIATE_TEST_SUITE_P(Wires, EthModelPeers, ::testing::Values(wireT::Veth, wireT::Tap),
                         [](const auto &info) {
                             return std::string(info.param == wireT::Veth ? "Veth" : "Tap");
                         });

}  // namespace
