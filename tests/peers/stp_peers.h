// What the spanning-tree peers tests share: the value after SHOW STP's dot
// leaders, bounded polling, captures of the BPDUs on a peer's interface
// and what tcpdump -xx printed of them.
#pragma once

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

// The value after the dot leaders on the first line of the text holding
// `label` (empty when none).
inline std::string StpField(const std::string &text, const std::string &label)
{
    const std::regex pattern(label + " \\.+ ([^\\r\\n]*)");
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : "";
}

// Polls until `done` holds, every `every`, at most `limit`.
template <typename Check>
bool StpWaitFor(Check done, std::chrono::milliseconds limit,
                std::chrono::milliseconds every = std::chrono::milliseconds(500))
{
    return TestWaitUntil(done, limit, every);
}

// One frame of a tcpdump -xx capture: its tag (VID 0 when untagged), the
// 802.3 length field and the BPDU type byte.
struct bpduSeenT {
    bool tagged;
    uint32_t vid;
    uint32_t length;
    uint32_t type;
};

inline std::vector<bpduSeenT> StpBpdusSeen(const std::string &capture)
{
    std::vector<bpduSeenT> seen;
    std::istringstream lines(capture);
    std::string hex;
    auto flush = [&]() {
        // Destination and source (12 bytes), then the length or a tag.
        if (hex.size() < 2 * 22)
            return;
        const bool tagged = hex.substr(24, 4) == "8100";
        const size_t at = tagged ? 32 : 24;
        if (hex.size() < at + 4 + 2 * 6)
            return;
        const uint32_t vid = tagged ? std::stoul(hex.substr(28, 4), nullptr, 16) & 0x0FFF : 0;
        const uint32_t length = std::stoul(hex.substr(at, 4), nullptr, 16);
        // LLC (3 bytes), protocol identifier (2), version (1), type (1).
        const uint32_t type = std::stoul(hex.substr(at + 4 + 2 * 6, 2), nullptr, 16);
        seen.push_back({tagged, vid, length, type});
    };
    for (std::string line; std::getline(lines, line);) {
        const size_t offset = line.find("0x");
        if (offset != std::string::npos && line.find(':', offset) == offset + 6 && line[offset + 2] != ' ') {
            if (line.compare(offset, 7, "0x0000:") == 0) {
                flush();
                hex.clear();
            }
            std::istringstream words(line.substr(offset + 7));
            for (std::string word; words >> word && word.size() == 4 && hex.size() < 64;)
                hex += word;
        }
    }
    flush();
    return seen;
}

// The frames to the bridge group address arriving on the peer's interface,
// once tcpdump listens.
inline std::unique_ptr<TestProcess> StpBpduCapture(const TestNetns &ns, const std::string &interface)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", interface, "-nn", "-e", "-xx", "-l", "-p", "-Q", "in",
                                 "ether dst 01:80:c2:00:00:00"},
        &ns);
    EXPECT_TRUE(capture->WaitForOutput("listening on", std::chrono::seconds(10)));
    return capture;
}
