// The register-driver client's interface state and its registration.
#include "register_interface.h"
#include "svr_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "register_interface";

namespace {

svrHandleT registerIfaceHandle_f = 0;
const svrClientApiV1T *registerIfaceApiPt_f = nullptr;

}  // namespace

registerStatusT RegisterInterfaceInitialise()
{
    if (registerIfaceApiPt_f != nullptr)
        return REGISTER_STATUS_SUCCESS;
    UTL_ASSERT_SVR(SvrIfaceRegisterServerInterface(REGISTER_INTERFACE_NAME,
                                                   REGISTER_INTERFACE_VERSION,
                                                   &registerIfaceHandle_f, &registerIfaceApiPt_f));
    return REGISTER_STATUS_SUCCESS;
}
