// The unit's TCP (tcp_peer, own address 198.18.1.1) linked to a test
// namespace through a TUN device whose address there is 198.18.1.10: what
// TCP sends to IP output goes into the device, what the namespace sends
// back comes in through TCP's input, moved by PumpUntil with a TCP tick
// per 20 ms. Peers are real programs started in the namespace.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "http.h"
#include "ipgoutput.h"
#include "mono.h"
#include "tcp_peer.h"
#include "test_netns.h"
#include "utlpkt.h"

class httpTunTest : public tcpTest {
protected:
    // Starts the HTTP module on the first test of the fixture `FixtureT`
    // only: its records then live on through the fixture's later tests.
    template <typename FixtureT>
    static void HttpModuleStartOnce()
    {
        static bool started = false;
        if (!started) {
            httpModuleInit();
            started = true;
        }
    }

    void TearDown() override
    {
        if (tun_s >= 0)
            close(tun_s);
        tun_s = -1;
        tcpTest::TearDown();
    }

    // Why the device cannot be had here, for GTEST_SKIP; empty when it can.
    static std::string TunMissing()
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            return missing;
        return access("/dev/net/tun", R_OK | W_OK) != 0 ? "no /dev/net/tun" : "";
    }

    // Makes the device in the namespace, gives it 198.18.1.10/24 and sends
    // TCP's output into it.
    ::testing::AssertionResult TunOpen(const TestNetns &netns)
    {
        const std::string device = "qtn" + std::to_string(getpid() % 100000);
        {
            TestNetnsEnter inside(netns);
            if (!inside.Entered())
                return inside.Entered();
            tun_s = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (tun_s < 0)
                return ::testing::AssertionFailure() << "open /dev/net/tun: " << std::strerror(errno);
            ifreq request{};
            request.ifr_flags = IFF_TUN | IFF_NO_PI;
            std::strncpy(request.ifr_name, device.c_str(), IFNAMSIZ - 1);
            if (ioctl(tun_s, TUNSETIFF, &request) != 0)
                return ::testing::AssertionFailure() << "TUNSETIFF: " << std::strerror(errno);
        }
        ::testing::AssertionResult address = netns.AddressAdd(device, "198.18.1.10/24");
        if (!address)
            return address;
        ipOutputSinkSet(TunSink);
        return ::testing::AssertionSuccess();
    }

    // Moves datagrams between the device and TCP, with a TCP tick per
    // 20 ms, until done() holds (true) or the limit passes (false).
    template <typename F>
    bool PumpUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + limit;
        auto tick = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pollfd descriptor{tun_s, POLLIN, 0};
            if (poll(&descriptor, 1, 5) > 0) {
                uint8_t buffer[2048];
                const ssize_t n = read(tun_s, buffer, sizeof buffer);
                if (n > 0) {
                    tcpInputEnqueue(tcpTestPacket(std::vector<uint8_t>(buffer, buffer + n)));
                    settle();
                }
            }
            if (std::chrono::steady_clock::now() - tick >= 20ms) {
                tick = std::chrono::steady_clock::now();
                ticks(1);
            }
        }
        return true;
    }

private:
    // The datagrams TCP sends go to the device (when one is open).
    static void TunSink(switchPktT *packet)
    {
        std::vector<uint8_t> datagram;
        for (switchPktT *piece = packet; piece != nullptr; piece = piece->nextBuffer)
            datagram.insert(datagram.end(), piece->data, piece->data + piece->length);
        monoAppBufferChainFree(packet);
        if (tun_s >= 0 && write(tun_s, datagram.data(), datagram.size()) < 0)
            ADD_FAILURE() << "TUN write: " << std::strerror(errno);
    }

    static inline int tun_s = -1;
};
