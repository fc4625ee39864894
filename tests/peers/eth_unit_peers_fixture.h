// A booted unit of board 255 whose TSEC1 is attached to the veth end "t1"
// in a namespace of its own, the other end "e0" (198.18.255.2/24) in a host
// namespace: the unit's board directory, its start through the launcher
// inside that namespace, console commands, and its end (also on failure).
// The net-snmp tools the test runs keep their state in a directory of the
// test's own. As root; skipped otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "system_console.h"
#include "system_unit.h"
#include "test_netns.h"
#include "test_netsnmp_state.h"
#include "test_unit.h"

class EthUnitPeersFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::seconds BOOT_LIMIT{30};
    static constexpr std::chrono::seconds COMMAND_LIMIT{10};
    // The host program that runs the unit inside its namespace.
    static constexpr const char *IP_PATH = "/usr/sbin/ip";

    // `tempTag` names the board directory made under the temporary directory.
    explicit EthUnitPeersFixture(const char *tempTag) : tempTag_(tempTag) {}

    static bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/" + tempTag_ + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        board_ = pattern;
        netSnmp_ = std::make_unique<TestNetSnmpState>();
        ASSERT_FALSE(netSnmp_->Directory().empty());
    }
    void TearDown() override
    {
        SystemUnitKill(unitId_);
        SystemProcessEnd(&launcher_);
        veth_.reset();
        hm_.reset();
        frontWires_.clear();
        frontHosts_.clear();
        unitNs_.reset();
        if (!board_.empty())
            std::filesystem::remove_all(board_);
        netSnmp_.reset();
    }
    // Makes the unit's namespace `unitTag`, the host's `hostTag` and the veth
    // pair between them; gives the host's e0 its address (IPv6 off unless
    // `hostIpv6`), then boots the unit with TSEC1 on "t1" and the extra
    // "NAME=value" variables, and logs in on the console. Each of
    // `frontTags` names a further host namespace whose "eth0" is on device
    // port 0.k (k = 1, 2, ...) through the veth end "swk", IPv6 off.
    void Boot(const char *unitTag, const char *hostTag, bool hostIpv6 = true,
              const std::vector<std::string> &frontTags = {}, const std::vector<std::string> &environment = {})
    {
        unitNs_ = std::make_unique<TestNetns>(unitTag);
        hm_ = std::make_unique<TestNetns>(hostTag);
        ASSERT_TRUE(unitNs_->Made());
        ASSERT_TRUE(hm_->Made());
        veth_ = std::make_unique<TestVeth>(*unitNs_, "t1", *hm_, "e0");
        ASSERT_TRUE(veth_->Made());
        if (!hostIpv6) {
            ASSERT_TRUE(hm_->Run({"sysctl", "-qw", "net.ipv6.conf.e0.disable_ipv6=1"}));
        }
        ASSERT_TRUE(hm_->AddressAdd("e0", "198.18.255.2/24"));
        std::string ports;
        for (size_t k = 1; k <= frontTags.size(); ++k) {
            const std::string n = std::to_string(k);
            frontHosts_.push_back(std::make_unique<TestNetns>(frontTags[k - 1].c_str()));
            ASSERT_TRUE(frontHosts_.back()->Made());
            frontWires_.push_back(std::make_unique<TestVeth>(*unitNs_, "sw" + n, *frontHosts_.back(), "eth0"));
            ASSERT_TRUE(frontWires_.back()->Made());
            ASSERT_TRUE(frontHosts_.back()->Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}));
            ports += (k > 1 ? ", \"0." : "\"0.") + n + "\": \"if:sw" + n + "\"";
        }
        std::ofstream(board_ + "/board.json")
            << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } }"
            << (ports.empty() ? std::string() : ", \"switch\": {\"ports\": {" + ports + "}}") << " }\n";
        std::vector<std::string> variables = {"QUILLON_BOARD_DIR=" + board_};
        variables.insert(variables.end(), environment.begin(), environment.end());
        if (beforeStart_) {
            ASSERT_NO_FATAL_FAILURE(beforeStart_());
        }
        ASSERT_TRUE(SystemProcessStart(&launcher_,
                                       {IP_PATH, "netns", "exec", unitNs_->Name(), VORNAK_PATH, "--unit", unitId_,
                                        "--app", QUILLON_PATH},
                                       unitId_, variables));
        if (atLoginPrompt_) {
            ASSERT_TRUE(SystemOutputWait(&launcher_, " Switch startup complete", BOOT_LIMIT))
                << SystemOutputGet(&launcher_);
            ASSERT_TRUE(SystemOutputWait(&launcher_, " login: ", BOOT_LIMIT)) << SystemOutputGet(&launcher_);
            ASSERT_NO_FATAL_FAILURE(atLoginPrompt_());
        }
        ASSERT_TRUE(ConsoleLogin(&launcher_, BOOT_LIMIT)) << SystemOutputGet(&launcher_);
    }
    // The host's namespace (after Boot), and the host of frontTags[k - 1].
    TestNetns &Host() { return *hm_; }
    TestNetns &FrontHost(size_t k) { return *frontHosts_.at(k - 1); }
    // Types the line and waits for the prompt after its echo. A prompt that
    // came before the echo (after a message of the console's own, such as
    // its warning that the same user has just logged in on another session)
    // is not the command's, so the wait goes on to the next one, for at most
    // two such. The echo is looked for by the line's start, which a long
    // line's wrap leaves as typed.
    std::string Command(const std::string &line)
    {
        constexpr size_t echoLooked = 20;
        constexpr size_t foreignPromptsMax = 2;
        const std::string echo = line.substr(0, echoLooked);
        const size_t from = SystemOutputGet(&launcher_).size();
        const size_t prompts = SystemOutputCount(&launcher_, SYSTEM_MANAGER_PROMPT);
        SystemInputWrite(&launcher_, line + "\r");
        for (size_t wanted = prompts + 1; wanted <= prompts + 1 + foreignPromptsMax; ++wanted) {
            if (!SystemOutputWait(&launcher_, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, wanted))
                break;
            const std::string shown = SystemOutputGet(&launcher_).substr(from);
            const size_t at = shown.find(echo);
            if (at != std::string::npos && shown.find(SYSTEM_MANAGER_PROMPT, at) != std::string::npos)
                break;
        }
        return SystemOutputGet(&launcher_).substr(from);
    }
    // Repeats the command until `part` is in its output (or, with `present`
    // false, until it is not), bounded; the last output goes to `last`.
    bool CommandUntil(const std::string &line, const std::string &part, std::string *last = nullptr,
                      bool present = true)
    {
        return TestWaitUntil(
            [&] {
                const std::string shown = Command(line);
                if (last != nullptr)
                    *last = shown;
                return has(shown, part) == present;
            },
            COMMAND_LIMIT, std::chrono::milliseconds(200));
    }

    std::string unitId_ = SystemUnitIdMake();
    std::string board_;
    systemProcessT launcher_;
    // Run by Boot once the namespaces and the board description are made,
    // just before the unit starts (peers that must listen from its start).
    std::function<void()> beforeStart_;
    // Run by Boot the moment the console first offers its login, before
    // the manager logs in (what a user who types at once would meet).
    std::function<void()> atLoginPrompt_;

private:
    std::string tempTag_;
    std::unique_ptr<TestNetns> unitNs_;
    std::unique_ptr<TestNetns> hm_;
    std::unique_ptr<TestVeth> veth_;
    std::vector<std::unique_ptr<TestNetns>> frontHosts_;
    std::vector<std::unique_ptr<TestVeth>> frontWires_;
    std::unique_ptr<TestNetSnmpState> netSnmp_;
};
