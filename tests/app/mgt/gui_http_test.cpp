// The page engine's HTTP hand-off while there is no page engine, and the
// access rule for pages and files of Manager privilege.
#include <gtest/gtest.h>

#include "gui.h"
#include "mono_app_main.h"
#include "user.h"

namespace {

TEST(guiHttpTest, EveryRequestIsLeftToTheFileStoreWithoutAResponse)
{
    auto *left = reinterpret_cast<httpResponseT *>(0x1);
    EXPECT_EQ(guiHandleHttpRequest(nullptr, &left), GUI_HTTP_NOT_AVAILABLE);
    EXPECT_EQ(left, nullptr);
}

TEST(guiHttpTest, ManagerPagesAreForTheSecurityOfficerAlwaysAndForManagersOutsideSecurityMode)
{
    struct caseT {
        uint32_t privilege;
        uint32_t securityMode;
        uint32_t allowed;
    };
    const caseT cases[] = {
        {USER_CLASS_SECURITY_OFFICER, 0, 1}, {USER_CLASS_SECURITY_OFFICER, 1, 1},
        {USER_CLASS_MANAGER, 0, 1},          {USER_CLASS_MANAGER, 1, 0},
        {USER_CLASS_USER, 0, 0},             {USER_CLASS_USER, 1, 0},
        {USER_CLASS_NONE, 0, 0},             {7, 0, 0},
    };
    const uint32_t saved = monoAppSecurityMode_g;
    for (const caseT &c : cases) {
        monoAppSecurityMode_g = c.securityMode;
        EXPECT_EQ(guiFileAccessAllowed(c.privilege), c.allowed)
            << "privilege " << c.privilege << " security mode " << c.securityMode;
    }
    monoAppSecurityMode_g = saved;
}

}  // namespace
