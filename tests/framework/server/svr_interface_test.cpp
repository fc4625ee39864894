// Named interfaces: registration by name, waiting for the server (woken by
// its registration), and the list staying free while one registration
// waits. Each scenario runs in a
// forked child: the interface list is once per process.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "svr_child_fixture.h"
#include "svr_interface.h"
#include "test_exception.h"

namespace {

using namespace std::chrono_literals;
using namespace svrchild;

// Publishes a server name the way a component does.
void publish(const char *name)
{
    osObjectT kept = 0;
    osObjectT published = 0;
    ASSERT_EQ(OsConnectionCreatePair(&kept, &published), Success);
    ASSERT_EQ(OsResourceRegisterLinkable(name, published, nullptr), Success);
}

}  // namespace

TEST(SvrIfaceRegister, ArgumentsAndTheVersionOneForm)
{
    EXPECT_EQ(runInChild([] {
                  svrHandleT handle = 0;
                  const svrClientApiV2T *api = nullptr;
                  EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2("fwaServer", 1, &handle, &api),
                            SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED);
                  SvrIfaceInitialise();
                  EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2("", 1, &handle, &api),
                            SVR_STATUS_INVALID_PARAMETER);
                  EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2("fwaServer", 1, nullptr, &api),
                            SVR_STATUS_NULL_POINTER);

                  const svrClientApiV1T *apiV1 = &svrApiV1_g.client;
                  EXPECT_EQ(SvrIfaceRegisterServerInterface("", 1, &handle, &apiV1),
                            SVR_STATUS_FRAMEWORK_ERROR);
                  EXPECT_EQ(apiV1, nullptr);
                  EXPECT_TRUE(WaitForException(OS_EXCEPTION_RECOVERABLE | 3));

                  publish("fwaServer");
                  svrHandleT again = 0;
                  ASSERT_EQ(SvrIfaceRegisterServerInterfaceV2("fwaServer", 1, &handle, &api),
                            SVR_STATUS_SUCCESS);
                  EXPECT_EQ(api, &svrApiV2_g.client);
                  EXPECT_EQ(SvrGetHandleType(handle), SVR_HANDLE_TYPE_INTERFACE);
                  ASSERT_EQ(SvrIfaceRegisterServerInterface("fwaServer", 1, &again, &apiV1),
                            SVR_STATUS_SUCCESS);
                  EXPECT_EQ(again, handle);
                  EXPECT_EQ(apiV1, &svrApiV1_g.client);
                  ASSERT_NE(SvrIfaceRecordFind(handle), nullptr);
                  EXPECT_EQ(SvrIfaceRecordFind(handle)->apiVersion, SVR_API_VERSION_1);
                  EXPECT_NE(SvrIfaceRecordFind(handle)->managementConnection, 0u);

                  // A dropped management connection is procured again on demand.
                  SvrIfaceManagementConnectionDrop(SvrIfaceRecordFind(handle));
                  EXPECT_EQ(SvrIfaceRecordFind(handle)->managementConnection, 0u);
                  EXPECT_EQ(SvrIfaceServerProcure(SvrIfaceRecordFind(handle)), SVR_STATUS_SUCCESS);
                  EXPECT_NE(SvrIfaceRecordFind(handle)->managementConnection, 0u);
              }),
              0);
}

TEST(SvrIfaceRegister, WaitsForTheServerWithoutHoldingUpOtherNames)
{
    EXPECT_EQ(runInChild([] {
                  SvrIfaceInitialise();
                  publish("fwaPresent");
                  std::chrono::steady_clock::time_point published;
                  svrHandleT lateHandle = 0;
                  std::chrono::steady_clock::time_point lateReturned;
                  std::thread late([&] {
                      const svrClientApiV2T *api = nullptr;
                      EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2("fwaLate", 1, &lateHandle, &api),
                                SVR_STATUS_SUCCESS);
                      lateReturned = std::chrono::steady_clock::now();
                  });
                  std::this_thread::sleep_for(200ms);

                  // Another name registers at once while fwaLate waits.
                  const auto start = std::chrono::steady_clock::now();
                  svrHandleT presentHandle = 0;
                  const svrClientApiV2T *api = nullptr;
                  EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2("fwaPresent", 1, &presentHandle, &api),
                            SVR_STATUS_SUCCESS);
                  EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms);

                  std::this_thread::sleep_for(1300ms);
                  publish("fwaLate");
                  published = std::chrono::steady_clock::now();
                  late.join();
                  EXPECT_LT(lateReturned - published, 1500ms);
                  EXPECT_NE(lateHandle, presentHandle);
                  EXPECT_EQ(SvrGetHandleType(lateHandle), SVR_HANDLE_TYPE_INTERFACE);
              }),
              0);
}

// Servers that register while their registrants wait, a little after the
// first ask, in the middle of its second and about its end: the
// registration wakes each registrant, well before the next whole-second ask
// would have found the server (half a second is room for a busy machine),
// also when it races the end of the ask's wait.
TEST(SvrIfaceRegister, RegistrationWakesItsRegistrantsAtAnyPointOfTheirSecond)
{
    EXPECT_EQ(runInChild([] {
                  SvrIfaceInitialise();
                  constexpr std::array<std::chrono::milliseconds, 5> AFTER = {50ms, 500ms, 990ms,
                                                                              1000ms, 1010ms};
                  const char *const NAMES[AFTER.size()] = {"fwaRace0", "fwaRace1", "fwaRace2",
                                                          "fwaRace3", "fwaRace4"};
                  std::array<std::chrono::steady_clock::time_point, AFTER.size()> returned{};
                  std::array<svrHandleT, AFTER.size()> handles{};
                  std::vector<std::thread> registrants;
                  const auto start = std::chrono::steady_clock::now();
                  for (size_t i = 0; i < AFTER.size(); ++i)
                      registrants.emplace_back([&, i] {
                          const svrClientApiV2T *api = nullptr;
                          EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2(NAMES[i], 1, &handles[i], &api),
                                    SVR_STATUS_SUCCESS);
                          returned[i] = std::chrono::steady_clock::now();
                      });
                  std::array<std::chrono::steady_clock::time_point, AFTER.size()> published{};
                  for (size_t i = 0; i < AFTER.size(); ++i) {
                      std::this_thread::sleep_until(start + AFTER[i]);
                      publish(NAMES[i]);
                      published[i] = std::chrono::steady_clock::now();
                  }
                  for (std::thread &registrant : registrants)
                      registrant.join();
                  for (size_t i = 0; i < AFTER.size(); ++i) {
                      EXPECT_LT(returned[i] - published[i], 500ms) << NAMES[i];
                      EXPECT_EQ(SvrGetHandleType(handles[i]), SVR_HANDLE_TYPE_INTERFACE) << NAMES[i];
                  }
              }),
              0);
}
