// Address entries in the test process: the IP module with vlan10
// 198.18.50.1/24, the DHCP module started afresh for each test, ranges
// made as range creation leaves them (every entry reclaiming), the file
// server on the board model's flash and NVS for the range files, and the
// one-second tick queue driven by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dhcpint.h"
#include "ipg_fixture.h"

class dhcpEntryTest : public ipgTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A range of `count` addresses from `first` on the policy, every
    // address an entry in state reclaiming; the range's file is not touched.
    dhcpRangeT *Range(const char *name, uint32_t first, uint32_t count, dhcpPolicyT *policy = nullptr,
                      uint32_t gateway = 0);
    // A policy record with nothing set, in the policy list.
    dhcpPolicyT *Policy(const char *name, dhcpPolicyT *base = nullptr);
    // The entry bound to the identifier as a lease would leave it (in use,
    // in the client-identifier hash, the lease given, no timer).
    void Bind(dhcpEntryT *entry, const std::vector<uint8_t> &identifier, uint32_t lease = 3600,
              uint16_t type = DHCP_TYPE_DYNAMIC);
    // Runs the one-second tick queue for that many seconds.
    static void Seconds(uint32_t seconds);
    // Debug lines printed since the last call (debugging goes to the console).
    static std::string Debug();
    // Exactly these bytes in the file / the file's bytes ("" when absent).
    static void FileMake(const std::string &name, const std::string &bytes);
    static std::string FileContent(const std::string &name);

    ipLogIntT *vlan10_ = nullptr;
};

// The key of a client identifier.
dhcpClientKeyT dhcpKeyOf(const std::vector<uint8_t> &identifier);
// The entry of an address, asserting that it exists.
dhcpEntryT *dhcpEntryAt(uint32_t address);
