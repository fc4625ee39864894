// An operator taking over a port that storm protection disabled, from the
// storm settings through the polls on the virtual clock to the commands:
// the record lets the port go, its restore never comes, and it watches
// again from a new baseline.
#include "swmx_qos_storm_unit.h"

namespace {

constexpr int32_t RATE_KBITS = 1000;
constexpr int32_t TIMEOUT_S = 10;
constexpr int32_t WINDOW_MS = 500;
constexpr uint32_t WINDOW_TICKS = 5;
constexpr uint64_t STORM_BYTES = 1000000;  // per window: 16 Mbit/s

class SwmxQosStormRelease : public swmxQosStormTest {
protected:
    void SetUp() override
    {
        swmxQosStormTest::SetUp();
        PolicyWith(port_, {UDP_CLASSIFIER});
        id_ = DtcId(port_);
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, RATE_KBITS, TIMEOUT_S, WINDOW_MS}), 0);
        record_ = Record(id_);
        ASSERT_NE(record_, nullptr);
    }
    // A storm until the record acts (bounded).
    void StormUntilActing()
    {
        for (uint32_t window = 0; window < 10 && record_->actionState == SWMX_QSP_NO_ACTION; ++window) {
            count_ += STORM_BYTES;
            CountSet(id_, count_);
            Ticks(WINDOW_TICKS);
        }
        ASSERT_EQ(record_->actionState, SWMX_QSP_PORT_DISABLE);
        ASSERT_FALSE(PortEnabled(port_));
        ASSERT_EQ(swmxQspPortIsDisabled(port_), 1u);
        ASSERT_EQ(Collect().events, std::vector<std::string>{Disabled(port_)});
    }
    std::string Command(const std::string &verb)
    {
        return cmdDriverRun(verb + " switch port=" + std::to_string(switchPortGetDisplayNum(port_))).text();
    }
    const absPortNumT port_ = P(1);
    uint32_t id_ = 0;
    uint64_t count_ = 1;
    swmxQspConfigT *record_ = nullptr;
};

TEST_F(SwmxQosStormRelease, TheOperatorsDisableKeepsThePortDownPastTheTimeout)
{
    StormUntilActing();
    EXPECT_NE(Command("disable").find("Operation successful"), std::string::npos);
    EXPECT_EQ(record_->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_EQ(swmxQspPortIsDisabled(port_), 0u);
    Ticks(TIMEOUT_S * 10 + 10);
    EXPECT_FALSE(PortEnabled(port_)) << "the restore does not come";
    EXPECT_TRUE(Collect().events.empty());
    EXPECT_NE(utlTimerIsRunning(&record_->pollTimer), 0u) << "watching again";
}

TEST_F(SwmxQosStormRelease, TheOperatorsEnableEndsTheActionAndTheRecordWatchesAgain)
{
    StormUntilActing();
    EXPECT_NE(Command("enable").find("Operation successful"), std::string::npos);
    EXPECT_TRUE(PortEnabled(port_));
    EXPECT_EQ(record_->actionState, SWMX_QSP_NO_ACTION);
    Ticks(TIMEOUT_S * 10 + 10);
    EXPECT_TRUE(Collect().events.empty()) << "no restore was due";
    // The storm goes on: after a new baseline the record acts again.
    StormUntilActing();
}

}  // namespace
