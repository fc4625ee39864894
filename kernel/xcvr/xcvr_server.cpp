// The "XcvrService" component: its creation and its start-up (repository,
// debug options, carriers, the helper, then the primitives).
#include "char_session.h"
#include "shell_service.h"
#include "xcvr_server_int.h"

const svrApiV2T *xcvrSvrApiPt_g = nullptr;

namespace {

constexpr char repositoryFailed_f[] = "XcvrDataRepositoryInitialise failed\r\n";
constexpr char diagnosticsFailed_f[] = "XcvrDiagnosticsMgmtInitialise failed\r\n";
constexpr char carriersFailed_f[] = "XcvrCarrierMgmtCarrierRecordCreateAndActivateAll failed\r\n";
constexpr char startupFailed_f[] = "Failure in XcvrOnStartup\r\n";

svrHandleT xcvrServerComponentHandle_f = 0;

// Repository, debug options and carriers, each reported when it fails;
// the helper starts whatever they answered. TRUE when all succeeded.
BOOL serviceInitialise()
{
    BOOL initialised = FALSE;
    if (XcvrDataRepositoryInitialise() != XCVR_STATUS_SUCCESS)
        CharSessionPrintf(XCVR_REPORT_SESSION, repositoryFailed_f);
    else if (XcvrDiagnosticsMgmtInitialise() != XCVR_STATUS_SUCCESS)
        CharSessionPrintf(XCVR_REPORT_SESSION, diagnosticsFailed_f);
    else if (XcvrCarrierMgmtCarrierRecordCreateAndActivateAll() != XCVR_STATUS_SUCCESS)
        CharSessionPrintf(XCVR_REPORT_SESSION, carriersFailed_f);
    else
        initialised = TRUE;
    XcvrHelperStart();
    return initialised;
}

void XcvrOnStartup(const void *serverApi)
{
    xcvrSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    if (!serviceInitialise() ||
        XcvrPrimitivesRegister(xcvrServerComponentHandle_f) != SVR_STATUS_SUCCESS)
        CharSessionPrintf(XCVR_REPORT_SESSION, startupFailed_f);
}

const svrRequiredInterfaceT requiredInterface_f = {
    XcvrOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *XcvrGetComponentName() { return XCVR_INTERFACE_NAME; }
uint32_t XcvrGetVersion() { return XCVR_INTERFACE_VERSION; }
const svrRequiredInterfaceT *XcvrGetRequiredInterface() { return &requiredInterface_f; }

svrStatusT XcvrComponentHandleSet(svrHandleT component)
{
    return ShellComponentHandleKeep(&xcvrServerComponentHandle_f, component);
}
