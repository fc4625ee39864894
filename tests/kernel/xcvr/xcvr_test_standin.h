// A scripted stand-in server of the transceiver interface, for the
// client's own checks: it answers every request with the elements the test
// put in XcvrTestReply(). The client is pointed at it or back at the
// service with XcvrTestClientOnStandIn.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "svr_interface.h"
#include "utl_trap.h"
#include "xcvr_interface_int.h"

// ---------------------------------------------------------------- the stand-in

// One element of the stand-in's next reply.
struct xcvrTestElementT {
    enum { VALUE, BOOLEAN, STRUCTURE } kind;
    uint32_t value = 0;
    std::vector<uint8_t> bytes{};
};

inline std::vector<xcvrTestElementT> &XcvrTestReply()
{
    static std::vector<xcvrTestElementT> reply;
    return reply;
}

inline constexpr char XCVR_TEST_SERVER_NAME[] = "XcvrTestServer";

inline svrHandleT &XcvrTestServerComponent()
{
    static svrHandleT component = 0;
    return component;
}

inline const svrApiV2T *&XcvrTestServerApi()
{
    static const svrApiV2T *api = nullptr;
    return api;
}

// Answers every request with the elements of XcvrTestReply().
inline void XcvrTestServerAnswer(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &messages = XcvrTestServerApi()->messages;
    messages.MsgClear(request);
    for (const xcvrTestElementT &element : XcvrTestReply()) {
        if (element.kind == xcvrTestElementT::VALUE)
            messages.MsgAddValue(request, element.value);
        else if (element.kind == xcvrTestElementT::BOOLEAN)
            messages.MsgAddBoolean(request, element.value);
        else
            messages.MsgAddStructure(request, element.bytes.data(),
                                     static_cast<uint32_t>(element.bytes.size()));
    }
    XcvrTestServerApi()->MsgSend(transaction, request);
    XcvrTestServerApi()->transactions.TransactionStop(transaction);
}

inline void XcvrTestServerStartup(const void *api)
{
    XcvrTestServerApi() = static_cast<const svrApiV2T *>(api);
    for (uint16_t primitive = XCVR_PRIM_DEVICE_VALID_GET; primitive <= XCVR_PRIM_REQUEST_22;
         ++primitive)
        XcvrTestServerApi()->transactions.TransactionRegisterTwoWay(
            XcvrTestServerComponent(), primitive, XcvrTestServerAnswer);
}

inline const svrRequiredInterfaceT *XcvrTestServerCallbacks()
{
    static const svrRequiredInterfaceT callbacks = {XcvrTestServerStartup, nullptr, nullptr,
                                                    nullptr, nullptr};
    return &callbacks;
}

// The client's interface pointed at the stand-in (TRUE) or the service.
inline void XcvrTestClientOnStandIn(bool standIn)
{
    static svrHandleT serviceHandle = 0;
    static const svrClientApiV2T *serviceApi = nullptr;
    static svrHandleT standInHandle = 0;
    static const svrClientApiV2T *standInApi = nullptr;
    if (serviceApi == nullptr) {
        serviceHandle = xcvrIfaceHandle_g;
        serviceApi = xcvrIfaceApiPt_g;
        EXPECT_EQ(SvrIfaceRegisterServerInterfaceV2(XCVR_TEST_SERVER_NAME, 1, &standInHandle,
                                                    &standInApi),
                  SVR_STATUS_SUCCESS);
    }
    xcvrIfaceHandle_g = standIn ? standInHandle : serviceHandle;
    xcvrIfaceApiPt_g = standIn ? standInApi : serviceApi;
}
