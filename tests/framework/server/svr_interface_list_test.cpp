// The interface list is made once: Main makes it before the framework
// starts, and the framework's own start-up step must keep the records
// registered in between. Runs in a forked child (the list is once per
// process).
#include <gtest/gtest.h>

#include "svr_child_fixture.h"
#include "svr_interface.h"

namespace {

using namespace svrchild;

TEST(SvrInterfaceList, MadeOnceAndKeptByLaterInitialisations)
{
    EXPECT_EQ(runInChild([] {
                  svrHandleT handle = 0;
                  const svrClientApiV2T *api = nullptr;
                  EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2("fwlServer", 1, &handle, &api),
                            SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED);

                  SvrInterfaceListInitialise();
                  osObjectT kept = 0;
                  osObjectT published = 0;
                  ASSERT_EQ(OsConnectionCreatePair(&kept, &published), Success);
                  ASSERT_EQ(OsResourceRegisterLinkable("fwlServer", published, nullptr), Success);
                  ASSERT_EQ(SvrIfaceRegisterServerInterfaceV2("fwlServer", 1, &handle, &api),
                            SVR_STATUS_SUCCESS);

                  SvrInterfaceListInitialise();
                  SvrIfaceInitialise();
                  EXPECT_NE(SvrIfaceRecordFind(handle), nullptr);
                  svrHandleT again = 0;
                  ASSERT_EQ(SvrIfaceRegisterServerInterfaceV2("fwlServer", 1, &again, &api),
                            SVR_STATUS_SUCCESS);
                  EXPECT_EQ(again, handle);
              }),
              0);
}

}  // namespace
