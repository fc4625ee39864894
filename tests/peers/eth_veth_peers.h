// eth0 in this process facing a Linux host: the ETH module and TSEC driver
// over the controller model, TSEC1 on the veth end "tsec1" in a namespace of
// its own and the host's end "e0" (198.18.255.2/24, no IPv6) in another; the
// link is up once SetUp returns. The namespaces go at TearDown (also on
// failure). As root; skipped otherwise.
#pragma once

#include <memory>
#include <string>

#include "eth_unit.h"
#include "test_netns.h"

class ethVethPeersTest : public ethUnitTest {
protected:
    // `hostTag` and `modelTag` name the host's and the model's namespaces.
    ethVethPeersTest(const char *hostTag, const char *modelTag) : hostTag_(hostTag), modelTag_(modelTag) {}

    void SetUp() override
    {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ethUnitTest::SetUp();
        host_ = std::make_unique<TestNetns>(hostTag_);
        modelSide_ = std::make_unique<TestNetns>(modelTag_);
        ASSERT_TRUE(host_->Made());
        ASSERT_TRUE(modelSide_->Made());
        veth_ = std::make_unique<TestVeth>(*host_, "e0", *modelSide_, "tsec1");
        const ::testing::AssertionResult made = veth_->Made();
        if (!made && std::string(made.message()).find("Unknown device type") != std::string::npos)
            GTEST_SKIP() << "this kernel has no veth pairs";
        ASSERT_TRUE(made);
        Boot();
        {
            TestNetnsEnter enter(*modelSide_);
            ASSERT_TRUE(enter.Entered());
            boardEthernetPortT port;
            port.kind = boardEthernetAttachKindT::Interface;
            port.name = "tsec1";
            std::string reason;
            ASSERT_EQ(EthModelAttach(ethModelControllerT::Tsec1, port, &reason), ethModelStatusT::Ok) << reason;
        }
        ASSERT_TRUE(host_->Run({"sysctl", "-qw", "net.ipv6.conf.e0.disable_ipv6=1"}));
        ASSERT_TRUE(host_->AddressAdd("e0", "198.18.255.2/24"));
        LinkUp();
    }
    void TearDown() override
    {
        if (host_ != nullptr)
            ethUnitTest::TearDown();
        veth_.reset();
        modelSide_.reset();
        host_.reset();
    }
    // Whether SetUp got as far as the namespaces (what the test's own
    // TearDown undoes is set up only then).
    bool Started() const { return host_ != nullptr; }

    std::unique_ptr<TestNetns> host_;
    std::unique_ptr<TestNetns> modelSide_;
    std::unique_ptr<TestVeth> veth_;

private:
    std::string hostTag_;
    std::string modelTag_;
};
