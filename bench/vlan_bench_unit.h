// The VLAN benchmarks' unit: the in-process switch of the VLAN component
// tests (board 255, the recording chip driver) driven by a benchmark, and
// the command lines that make and remove 1,000 VLANs (port 1 tagged in
// each) as a console session would.
#pragma once

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "switch_fixture.h"
#include "vlancmd.h"

namespace vlanBench {

inline constexpr uint32_t VLANS = 1000;
inline constexpr uint32_t FIRST_VID = 2;

// The component tests' unit, driven by the benchmark instead of a test.
class vlanBenchUnitT : public switchFixture {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        return !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }
};

// One line for each VLAN: the text before the VID, the VID, the text after.
inline std::vector<std::string> lines_f(const std::string &before, const std::string &after, bool named = false)
{
    std::vector<std::string> lines;
    for (uint32_t vid = FIRST_VID; vid < FIRST_VID + VLANS; ++vid) {
        const std::string number = std::to_string(vid);
        lines.push_back(before + (named ? "v" + number + " vid=" : "") + number + after);
    }
    return lines;
}

inline const std::vector<std::string> creates_f = lines_f("create vlan=", "", true);
inline const std::vector<std::string> adds_f = lines_f("add vlan=", " port=1 frame=tagged");
inline const std::vector<std::string> deletes_f = lines_f("delete vlan=", " port=1");
inline const std::vector<std::string> destroys_f = lines_f("destroy vlan=", "");

inline bool made_f(const cmdDriverResultT &result) { return result.text(VLAN_CONSOLE).find("successful") != std::string::npos; }

inline bool vlansMake_f()
{
    for (uint32_t i = 0; i < VLANS; ++i)
        if (!made_f(cmdDriverRun(creates_f[i])) || !made_f(cmdDriverRun(adds_f[i])))
            return false;
    return true;
}

inline void vlansRemove_f()
{
    for (uint32_t i = 0; i < VLANS; ++i) {
        cmdDriverRun(deletes_f[i]);
        cmdDriverRun(destroys_f[i]);
    }
}

}  // namespace vlanBench
