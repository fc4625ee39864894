// The bootstrap router on a booted unit driven through its console: the
// only candidate BSR is pending, then elected after 12 s, and its own
// candidate RP enters the RP set it shows; deleting the candidacy leaves it
// accepting any bootstrap message.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char STATE[] = "  BSR State ........................... ";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class PimBsrSystemTest : public SystemSuiteUnitTest<PimBsrSystemTest, SystemBoardTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--no-factory-config"}));
        ASSERT_TRUE(ConsoleLogin(&unit->launcher, BOOT_LIMIT));
        SystemCheckedCommand(&unit->launcher, "set asyn=0 page=off");
        for (const char *line : {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                                 "add ip local=1 ipaddress=198.18.100.1", "enable pim", "add pim interface=vlan1"})
            SystemCheckedCommand(&unit->launcher, line);
    }

protected:
    static std::string Command(const std::string &line) { return SystemPagedCommand(Launcher(), line); }

    // The command's answer once it holds `part`, polled each second until
    // `limit`; the last answer either way.
    static std::string ShownWithin(const std::string &line, const std::string &part, std::chrono::seconds limit,
                                   std::chrono::seconds *took)
    {
        const auto start = std::chrono::steady_clock::now();
        std::string answer = Command(line);
        while (!Has(answer, part) && std::chrono::steady_clock::now() - start < limit) {
            std::this_thread::sleep_for(1s);
            answer = Command(line);
        }
        *took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
        return answer;
    }
};

TEST_F(PimBsrSystemTest, TheOnlyCandidateIsElectedWithItsOwnCandidateRp)
{
    for (const char *line : {"add pim bsrcandidate preference=5 interface=local1",
                             "add pim rpcandidate group=224.0.0.0 mask=240.0.0.0 interface=local1"}) {
        const std::string answer = Command(line);
        EXPECT_TRUE(Has(answer, SUCCESS)) << line << "\n" << answer;
    }
    const std::string pending = Command("show pim bsrcandidate");
    EXPECT_TRUE(Has(pending, std::string(STATE) + "Pending BSR\r\n")) << pending;
    std::chrono::seconds took{};
    const std::string elected =
        ShownWithin("show pim bsrcandidate", std::string(STATE) + "Elected BSR\r\n", 30s, &took);
    EXPECT_TRUE(Has(elected, std::string(STATE) + "Elected BSR\r\n")) << elected;
    EXPECT_GE(took.count(), 8);
    EXPECT_TRUE(Has(elected, "Elected BSR IP address ............ 198.18.100.1")) << elected;
    const std::string rpSet = ShownWithin(
        "show pim rpset", "    RP Candidate address .............. 198.18.100.1\r\n", 15s, &took);
    EXPECT_TRUE(Has(rpSet, "  Group address/Mask .................. 224.0.0.0 / 240.0.0.0\r\n")) << rpSet;
    EXPECT_TRUE(Has(rpSet, "    RP Candidate address .............. 198.18.100.1\r\n")) << rpSet;

    const std::string deleted = Command("delete pim bsrcandidate");
    EXPECT_TRUE(Has(deleted, "BSR Candidate configuration has been disabled")) << deleted;
    const std::string after = Command("show pim bsrcandidate");
    EXPECT_TRUE(Has(after, std::string(STATE) + "Accepts Any BSM\r\n")) << after;
}

}  // namespace
