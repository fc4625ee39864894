// TSEC1 on user-mode networking, its thread running: libslirp answers ARP
// for its gateway, brings in what a host forward accepts, lets nothing
// else out, names each forward on standard error as bound or not set up,
// and closes them when the model stops.
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "ethmodel_rig.h"
#include "stderr_capture.h"

namespace {

const std::vector<uint8_t> GUEST_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};
constexpr uint32_t GUEST_IP = 0xC612FE0F;    // 198.18.254.15
constexpr uint32_t GATEWAY_IP = 0xC612FE02;  // 198.18.254.2

void put16_f(std::vector<uint8_t> *frame, size_t at, uint16_t value)
{
    (*frame)[at] = static_cast<uint8_t>(value >> 8);
    (*frame)[at + 1] = static_cast<uint8_t>(value);
}

void put32_f(std::vector<uint8_t> *frame, size_t at, uint32_t value)
{
    put16_f(frame, at, static_cast<uint16_t>(value >> 16));
    put16_f(frame, at + 2, static_cast<uint16_t>(value));
}

std::vector<uint8_t> arpRequest_f(uint32_t target)
{
    std::vector<uint8_t> frame(42, 0);
    std::fill(frame.begin(), frame.begin() + 6, 0xFF);
    std::copy(GUEST_MAC.begin(), GUEST_MAC.end(), frame.begin() + 6);
    put16_f(&frame, 12, 0x0806);
    put16_f(&frame, 14, 1);       // Ethernet
    put16_f(&frame, 16, 0x0800);  // IPv4
    frame[18] = 6;
    frame[19] = 4;
    put16_f(&frame, 20, 1);  // request
    std::copy(GUEST_MAC.begin(), GUEST_MAC.end(), frame.begin() + 22);
    put32_f(&frame, 28, GUEST_IP);
    put32_f(&frame, 38, target);
    return frame;
}

// A UDP datagram from the guest to the gateway (its checksum left 0).
std::vector<uint8_t> udpToGateway_f(const std::vector<uint8_t> &gatewayMac, uint16_t port)
{
    std::vector<uint8_t> frame(14 + 20 + 8 + 4, 0);
    std::copy(gatewayMac.begin(), gatewayMac.end(), frame.begin());
    std::copy(GUEST_MAC.begin(), GUEST_MAC.end(), frame.begin() + 6);
    put16_f(&frame, 12, 0x0800);
    frame[14] = 0x45;
    put16_f(&frame, 16, 32);
    frame[22] = 64;
    frame[23] = 17;
    put32_f(&frame, 26, GUEST_IP);
    put32_f(&frame, 30, GATEWAY_IP);
    uint32_t sum = 0;
    for (size_t i = 14; i < 34; i += 2)
        sum += uint32_t{frame[i]} << 8 | frame[i + 1];
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    put16_f(&frame, 24, static_cast<uint16_t>(~sum));
    put16_f(&frame, 34, 40000);
    put16_f(&frame, 36, port);
    put16_f(&frame, 38, 12);
    std::copy_n("ping", 4, frame.begin() + 42);
    return frame;
}

// A socket of the kind bound to 127.0.0.1 at a port the host picks; -1
// when it cannot be made.
int bound_f(int type, uint16_t *port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *port = ntohs(at.sin_port);
    return fd;
}

class EthModelSlirp : public EthModelRig {
protected:
    // TSEC1 of board 255 on slirp with these forwards, up and running.
    void Up(const std::vector<boardEthernetForwardT> &forwards)
    {
        Create(0xFF);
        PhyResetPulse();
        boardEthernetPortT port;
        port.kind = boardEthernetAttachKindT::Slirp;
        port.slirp.forwards = forwards;
        std::string reason;
        ASSERT_EQ(EthModelAttach(ethModelControllerT::Tsec1, port, &reason), ethModelStatusT::Ok)
            << reason;
        TsecUp(8, 8);
        Write(ETH_TSEC_MACSTNADDR1, 0x99000000);  // GUEST_MAC
        Write(ETH_TSEC_MACSTNADDR2, 0x00020000);
        ASSERT_EQ(EthModelStart(), ethModelStatusT::Ok);
    }
    // Sends a frame from transmit descriptor `index`.
    void Send(uint32_t index, const std::vector<uint8_t> &frame)
    {
        TxFrame(index, frame);
        Write(ETH_TSEC_TSTAT, 0x80000000);
    }
    // Waits (at most two seconds) for receive descriptor `index` to fill.
    bool Received(uint32_t index)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            if ((EthModelRead32(ETH_MODEL_TSEC1_BASE + ETH_TSEC_RBPTR) - Phys(RIG_RX_RING)) / 8 >
                index)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    const uint8_t *RxData(uint32_t index) { return At(RIG_RX_DATA + index * RIG_BUFFER); }
};

TEST_F(EthModelSlirp, TheGatewayAnswersArpAndAForwardsConnectionReachesTheGuest)
{
    StderrCapture capture;
    Up({{FALSE, 0, 23}});
    ASSERT_TRUE(capture.WaitFor("tsec1: forward tcp 127.0.0.1:"));
    const std::string text = capture.Text();
    const size_t at = text.find("tsec1: forward tcp 127.0.0.1:") + 29;
    const auto port = static_cast<uint16_t>(std::stoul(text.substr(at)));
    EXPECT_NE(text.find(" -> 23\n", at), std::string::npos) << text;
    EXPECT_EQ(text.find("not set up"), std::string::npos) << text;

    // A host connection to the forward: libslirp first looks for the guest.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to);
    ASSERT_TRUE(Received(0));
    const uint8_t *request = RxData(0);
    EXPECT_EQ(Be16(request + 12), 0x0806);
    EXPECT_EQ(BdStatus(RIG_RX_RING, 0) & 0x0080, 0x0080) << "broadcast";
    EXPECT_EQ(Be16(request + 20), 1) << "a request";
    EXPECT_EQ(Be32(request + 38), GUEST_IP);

    // The gateway answers the guest's request (its SYN may come first, now
    // that libslirp has learnt the guest's address).
    Send(0, arpRequest_f(GATEWAY_IP));
    ASSERT_TRUE(Received(1));
    const uint8_t *reply = Be16(RxData(1) + 12) == 0x0806 || !Received(2) ? RxData(1) : RxData(2);
    EXPECT_EQ(Be16(reply + 12), 0x0806);
    EXPECT_EQ(Be16(reply + 20), 2) << "a reply";
    EXPECT_EQ(Be32(reply + 28), GATEWAY_IP);
    EXPECT_TRUE(std::equal(GUEST_MAC.begin(), GUEST_MAC.end(), reply));
    ::close(fd);
}

TEST_F(EthModelSlirp, NothingGoesOutButWhatTheForwardsBringIn)
{
    uint16_t port = 0;
    const int listener = bound_f(SOCK_DGRAM, &port);
    ASSERT_GE(listener, 0);
    Up({});
    Send(0, arpRequest_f(GATEWAY_IP));
    ASSERT_TRUE(Received(0));
    const std::vector<uint8_t> gatewayMac(RxData(0) + 6, RxData(0) + 12);
    Send(1, udpToGateway_f(gatewayMac, port));
    pollfd wait = {listener, POLLIN, 0};
    EXPECT_EQ(::poll(&wait, 1, 300), 0) << "the datagram reached the host";
    ::close(listener);
}

TEST_F(EthModelSlirp, AForwardWhosePortIsHeldIsNotSetUpAndTheOthersAre)
{
    uint16_t tcpPort = 0;
    uint16_t udpPort = 0;
    const int tcpHeld = bound_f(SOCK_STREAM, &tcpPort);
    const int udpHeld = bound_f(SOCK_DGRAM, &udpPort);
    ASSERT_GE(tcpHeld, 0);
    ASSERT_GE(udpHeld, 0);
    ::listen(tcpHeld, 1);
    StderrCapture capture;
    Up({{FALSE, tcpPort, 23}, {TRUE, udpPort, 161}, {FALSE, 0, 80}});
    ASSERT_TRUE(capture.WaitFor(" -> 80\n"));
    const std::string text = capture.Text();
    EXPECT_NE(text.find("tsec1: forward tcp 127.0.0.1:" + std::to_string(tcpPort) +
                        " -> 23 not set up: Address already in use\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("tsec1: forward udp 127.0.0.1:" + std::to_string(udpPort) +
                        " -> 161 not set up: Address already in use\n"),
              std::string::npos)
        << text;
    ::close(tcpHeld);
    ::close(udpHeld);

    // Stopping the model closes the forward it bound.
    const size_t at = text.find("tsec1: forward tcp 127.0.0.1:", text.find(" -> 161")) + 29;
    const auto bound = static_cast<uint16_t>(std::stoul(text.substr(at)));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in again{};
    again.sin_family = AF_INET;
    again.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    again.sin_port = htons(bound);
    EXPECT_NE(::bind(fd, reinterpret_cast<sockaddr *>(&again), sizeof again), 0);
    ::close(fd);
    EthModelStop();
    const int after = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::bind(after, reinterpret_cast<sockaddr *>(&again), sizeof again), 0);
    ::close(after);
}

}  // namespace
