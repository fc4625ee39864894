// Registration of components with the thread monitor, which grants their
// thread its software watchdog, and the notice of an unloaded AddressSpace.
// Every step is asserted: a thread the monitor cannot see must not run on.
#include <cstring>

#include "svr_addrspace.h"
#include "svr_sw_watchdog.h"
#include "tms_api_int.h"
#include "utl_trap.h"

static constexpr const char *utlSourceName_f = TMS_SOURCE_NAME;

namespace {

// The core-dump range of the AddressSpace's static data. Addresses of this
// AddressSpace do not fit the 32-bit values the message carries; core dumps
// are written from the monitor's own knowledge of the process, so no range
// is announced.
constexpr valueT coreDumpRangeStart_f = 0;
constexpr valueT coreDumpRangeEnd_f = 0;

}  // namespace

void TmsServerComponentRegister(const char *componentName, uint32_t watchdogSeconds)
{
    if (std::strcmp(componentName, TMS_SERVICE_NAME) == 0 || !TmsInterfaceReady())
        return;
    svrHandleT messageHandle = 0;
    svrHandleT transactionHandle = 0;
    BOOL watchdogGranted = FALSE;
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgCreate( &messageHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddString( messageHandle, componentName ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddString(
        messageHandle, SvrGetAddressSpaceName() ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddOsObject(
        messageHandle, OsThreadCurrent() ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddOsObject(
        messageHandle, OsAddressSpaceCurrent() ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddBoolean(
        messageHandle, SvrAddressSpaceInSystemImage() ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddValue( messageHandle, watchdogSeconds ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddValue(
        messageHandle, coreDumpRangeStart_f ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddValue(
        messageHandle, coreDumpRangeEnd_f ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->TransactionStartTwoWayBlocking(
        TMS_TRANS_PRIM_SERVERCOMPONENTREGISTER, tmsIfaceHandle_g, &transactionHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->MsgSend( transactionHandle, messageHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->MsgReceive( transactionHandle, &messageHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgRemoveBoolean(
        messageHandle, &watchdogGranted ));
    if (watchdogGranted)
        UTL_ASSERT_SVR(SvrIfaceWatchdogReceive( transactionHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->TransactionStop( transactionHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgClose( messageHandle ));
}

void TmsAddressSpaceUnloaded(const char *addressSpaceName)
{
    if (!TmsInterfaceReady())
        return;
    svrHandleT messageHandle = 0;
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgCreate( &messageHandle ));
    UTL_ASSERT_SVR(tmsIfaceSvrApiPt_g->messages.MsgAddString( messageHandle, addressSpaceName ));
    UTL_ASSERT_SVR(TmsTransactionOneWay( TMS_TRANS_PRIM_ADDRESSSPACEUNLOADED, messageHandle ));
}
