// The unit's libslirp forwards seen from the host: the board description
// with every forward on a free host port, the host port the unit's standard
// error names for a forward, and a dialogue over a TCP forward.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "os_fd.h"

// The default board description with every forward on a free host port.
inline constexpr char SYSTEM_FORWARDS_DESCRIPTION[] =
    "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"slirp\", \"slirp\": { \"forwards\": ["
    " { \"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": 23 },"
    " { \"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": 80 },"
    " { \"proto\": \"tcp\", \"host_port\": 0, \"guest_port\": 22 },"
    " { \"proto\": \"udp\", \"host_port\": 0, \"guest_port\": 161 } ] } } } }\n";

// The host port the unit's standard error names for the tcp forward to the
// guest port; 0 when the line is missing.
inline uint32_t SystemForwardPort(const std::string &output, uint32_t guestPort)
{
    const std::regex line("tsec1: forward tcp 127\\.0\\.0\\.1:([0-9]+) -> " + std::to_string(guestPort) + "\r?\n");
    std::smatch match;
    return std::regex_search(output, match, line) ? static_cast<uint32_t>(std::stoul(match[1])) : 0;
}

// A connection to the forward on the host port; not valid when refused.
inline osFdT SystemForwardConnect(uint32_t port)
{
    osFdT fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd.Valid() && connect(fd.Get(), reinterpret_cast<sockaddr *>(&to), sizeof to) != 0)
        return osFdT();
    return fd;
}

// One connection to the forward that sends each text in turn once the
// unit has shown the one before it since the last text went ("" waits for
// nothing); everything the unit sent. A wait ends after `stepLimit` with
// nothing from the unit: a step whose text comes at the end of a long
// display waits on while the display keeps coming, at most eight times
// `stepLimit` in all, however slowly a loaded host lets it through.
inline std::string SystemForwardDialogue(uint32_t port, const std::vector<std::pair<std::string, std::string>> &steps,
                                         std::chrono::milliseconds stepLimit = std::chrono::seconds(5))
{
    const osFdT fd = SystemForwardConnect(port);
    if (!fd.Valid())
        return "";
    std::string got;
    for (const auto &[wanted, text] : steps) {
        // Looked at from where the step began, each read only from where
        // the text could first show in it.
        size_t looked = got.size();
        const auto began = std::chrono::steady_clock::now();
        const auto ceiling = began + 8 * stepLimit;
        auto deadline = began + stepLimit;
        while (got.find(wanted, looked) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            looked = std::max(looked, got.size() >= wanted.size() ? got.size() - wanted.size() + 1 : 0);
            pollfd ready{fd.Get(), POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = read(fd.Get(), chunk, sizeof chunk);
            if (n <= 0)
                return got;
            got.append(chunk, static_cast<size_t>(n));
            deadline = std::min(ceiling, std::chrono::steady_clock::now() + stepLimit);
        }
        if (!text.empty() && write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return got;
    }
    return got;
}
