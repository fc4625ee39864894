// The I2C client's interface state and its registration.
#include "i2c_interface.h"
#include "svr_interface.h"

namespace {

svrHandleT i2cIfaceHandle_f = 0;
const svrClientApiV2T *i2cIfaceApiPt_f = nullptr;

}  // namespace

i2cStatusT I2cApiAuxInitialise()
{
    if (i2cIfaceApiPt_f != nullptr)
        return I2C_STATUS_SUCCESS;
    const svrStatusT status = SvrIfaceRegisterServerInterfaceV2(
        I2C_INTERFACE_NAME, I2C_INTERFACE_VERSION, &i2cIfaceHandle_f, &i2cIfaceApiPt_f);
    if (status == SVR_STATUS_SUCCESS)
        return I2C_STATUS_SUCCESS;
    return status == SVR_STATUS_RESOURCE_EXHAUSTED ? I2C_STATUS_RESOURCE_EXHAUSTED
                                                   : I2C_STATUS_FAILURE;
}
