// Named interfaces: registration by name, waiting for the server, and the
// list staying free while one registration waits. Each scenario runs in a
// forked child: the interface list is once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
