// The kernel's service threads in a booted unit: every named interface of
// the thread table can be registered from another process, and the
// "system" AddressSpace runs the fourteen service threads by name.
#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"
#include "utl_container.h"

namespace {

using namespace std::chrono_literals;

constexpr auto CLIENT_LIMIT = 20s;
// How much of a name the host keeps for a thread that did not register.
constexpr size_t HOST_NAME_MAX_CHARS = 15;

class SystemKernelThreadsTest : public SystemLaunchTest {};

struct interfaceCaseT {
    const char *name;
    uint32_t version;
    bool v2;
};

// Every component of the thread table, with the version and registration
// form its clients use.
constexpr std::array<interfaceCaseT, 16> interfaces = {{
    {"UartService", 2, true},
    {"SoftwareMgmtService", 1, true},
    {"UisServer", 1, false},
    {"UdsServer", 1, false},
    {"FileServer", 1, false},
    {"FallbackServer", 1, false},
    {"HwdbServer", 1, false},
    {"PciServer", 1, false},
    {"TimeService", 1, false},
    {"RegisterDriver", 1, false},
    {"EventServer", 1, false},
    {"EnvironmentMonitoring", 1, false},
    {"I2cService", 2, true},
    {"LedControlService", 1, false},
    {"LedControlServiceAuxiliary", 1, false},
    {"XcvrService", 1, true},
}};

constexpr std::array<const char *, 14> threads = {
    "UartService",
    "Software_Manager",
    "Unit_Information_Service",
    "Unit_Discovery_Service",
    "File_System_Service",
    "PCI_Driver",
    "Time_Service",
    "Register_Driver",
    "Event_Service",
    "Environment_Monitoring_Service",
    "I2C_Driver",
    "LED_Control_Service",
    "Pluggable_Xcvr_Management_Service",
    "Pluggable_Xcvr_Management_Helper",
};

// The names of the "system" AddressSpace's threads. The software manager
// has no list before its first sample, 10 seconds after its start.
std::vector<std::string> SystemThreadNames()
{
    std::vector<std::string> names;
    utlContainerT *list = nullptr;
    smsStatusT status = SMS_STATUS_NO_SNAPSHOT;
    TestWaitUntil(
        [&] {
            status = SmsPartitionListGet("system", &list);
            return status != SMS_STATUS_NO_SNAPSHOT;
        },
        15s, 200ms);
    EXPECT_EQ(status, SMS_STATUS_SUCCESS);
    if (list == nullptr)
        return names;
    utlContainerIteratorT partitions;
    UtlContainerSortedIteratorCreate(&partitions, list, UTL_ITERATOR_FORWARD);
    while (auto *partition =
               static_cast<smsPartitionRecordT *>(UtlContainerSortedIteratorNext(&partitions))) {
        utlContainerIteratorT iterator;
        UtlContainerSortedIteratorCreate(&iterator, partition->threads, UTL_ITERATOR_FORWARD);
        while (auto *record =
                   static_cast<smsThreadRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
            smsThreadInfoT thread{};
            SmsThreadInfoDecode(record->image, &thread);
            names.emplace_back(thread.name);
        }
        UtlContainerSortedIteratorRelease(&iterator);
    }
    UtlContainerSortedIteratorRelease(&partitions);
    SmsPartitionListFree(&list);
    return names;
}

TEST_F(SystemKernelThreadsTest, EveryServiceInterfaceAndThreadExists)
{
    Launch();
    const int result = SystemClientRun(
        unitId_,
        [] {
            for (const interfaceCaseT &entry : interfaces) {
                svrHandleT handle = 0;
                svrStatusT status = SVR_STATUS_FRAMEWORK_ERROR;
                if (entry.v2) {
                    const svrClientApiV2T *api = nullptr;
                    status = SvrIfaceRegisterServerInterfaceV2(entry.name, entry.version, &handle,
                                                               &api);
                } else {
                    const svrClientApiV1T *api = nullptr;
                    status = SvrIfaceRegisterServerInterface(entry.name, entry.version, &handle,
                                                             &api);
                }
                EXPECT_EQ(status, SVR_STATUS_SUCCESS) << entry.name;
            }

            // A thread that did not register with the software manager is
            // listed under the host's name, the first 15 characters, which
            // threads named alike share: those are counted together.
            const std::vector<std::string> names = SystemThreadNames();
            const auto count = [&names](const std::string &wanted) {
                return static_cast<size_t>(std::count(names.begin(), names.end(), wanted));
            };
            std::map<std::string, size_t> unregistered;
            for (const char *thread : threads) {
                const size_t registered = count(thread);
                EXPECT_LE(registered, 1u) << thread;
                if (registered == 0)
                    ++unregistered[std::string(thread).substr(0, HOST_NAME_MAX_CHARS)];
            }
            for (const auto &[hostName, expected] : unregistered)
                EXPECT_EQ(count(hostName), expected) << hostName;
        },
        CLIENT_LIMIT);
    EXPECT_EQ(result, 0);
}

}  // namespace
