// A scripted "UartService" on its own framework thread, reached through the
// real UART client: it answers every request with success (or the one
// primitive it is told to refuse), hands out port handles whose second word
// is UART_STAND_IN_HANDLE_WORD, records each request as text
// "primitive:elements" (V a value, Y a byte, H the handle as "Hport.word") and keeps
// the bytes written to its ports.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "svr_api.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "uart_interface.h"

inline constexpr uint32_t UART_STAND_IN_HANDLE_WORD = 77;

namespace uartstandin {

struct stateT {
    const svrApiV2T *api = nullptr;
    svrHandleT component = 0;
    std::mutex lock;
    std::vector<std::string> requests;
    std::string written;
    uint16_t refused = 0;
};
inline stateT state_g;

// The request elements by primitive: V a value, Y a byte, H the 8-byte handle.
inline const std::map<uint16_t, std::string> SHAPES = {
    {UART_PRIM_PORT_OPEN, "VV"},      {UART_PRIM_PORT_CLOSE, "H"},      {UART_PRIM_OUTPUT_QUEUE_GET, "H"},
    {UART_PRIM_OUTPUT_LIMIT_SET, "HV"}, {UART_PRIM_INPUT_FLUSH, "H"},   {UART_PRIM_INPUT_STOP, "V"},
    {UART_PRIM_INPUT_RESUME, "V"},    {UART_PRIM_LINE_HANG_UP, "V"},    {UART_PRIM_PORT_STATUS_SET, "VV"},
    {UART_PRIM_SPEED_CONFIGURE, "VV"}, {UART_PRIM_DATA_BITS_SET, "VV"}, {UART_PRIM_LINE_MODE_SET, "VV"},
    {UART_PRIM_PARITY_SET, "VV"},     {UART_PRIM_STOP_BITS_SET, "VV"},  {UART_PRIM_LINE_APPLY, "V"},
    {UART_PRIM_DATA_WRITE, "HVB"},    {UART_PRIM_COUNTERS_CLEAR, "VY"},
};

// The request as text; a write's bytes (B, after their length) are kept
// aside unless the write is refused.
inline std::string RequestRead(uint16_t primitive, svrHandleT request, bool refused)
{
    const svrMsgBlockV2T &m = state_g.api->messages;
    std::string text = std::to_string(primitive) + ":";
    const auto shape = SHAPES.find(primitive);
    if (shape == SHAPES.end())
        return text;
    valueT value = 0;
    for (char kind : shape->second) {
        if (kind == 'B') {
            std::string bytes(value, '\0');
            if (value != 0)
                m.MsgRemoveStructure(request, bytes.data(), static_cast<uint32_t>(value));
            if (!refused)
                state_g.written += bytes;
            continue;
        }
        if (text.back() != ':')
            text += ",";
        if (kind == 'H') {
            uint8_t image[UART_PORT_HANDLE_SIZE] = {};
            uartPortHandleT handle{};
            if (m.MsgRemoveStructure(request, image, sizeof image) == SVR_STATUS_SUCCESS)
                UartPortHandleDecode(image, &handle);
            text += "H" + std::to_string(handle.word[0]) + "." + std::to_string(handle.word[1]);
        } else if (kind == 'Y') {
            uint8_t byte = 0;
            m.MsgRemoveByte(request, &byte);
            text += std::to_string(byte);
        } else {
            value = 0;
            m.MsgRemoveValue(request, &value);
            text += std::to_string(value);
        }
    }
    return text;
}

// Answers success (or the scripted refusal) with what the reply carries:
// a handle for an open, an empty output queue for its query.
template <uint16_t primitive>
void Request(svrHandleT transaction, svrHandleT request)
{
    const svrApiV2T *api = state_g.api;
    bool refuse = false;
    std::string text;
    {
        std::lock_guard hold(state_g.lock);
        refuse = state_g.refused == primitive;
        text = RequestRead(primitive, request, refuse);
        state_g.requests.push_back(text);
    }
    api->messages.MsgClose(request);
    svrHandleT reply = 0;
    api->messages.MsgCreate(&reply);
    api->messages.MsgAddValue(reply, refuse ? UART_STATUS_OUT_OF_RANGE : UART_STATUS_SUCCESS);
    if (primitive == UART_PRIM_PORT_OPEN) {
        const auto port = static_cast<uint32_t>(std::stoul(text.substr(text.find(':') + 1)));
        const uartPortHandleT handle = {{port, UART_STAND_IN_HANDLE_WORD}};
        uint8_t image[UART_PORT_HANDLE_SIZE];
        UartPortHandleEncode(&handle, image);
        api->messages.MsgAddStructure(reply, image, sizeof image);
    } else if (primitive == UART_PRIM_OUTPUT_QUEUE_GET) {
        api->messages.MsgAddValue(reply, 0);
    }
    if (api->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        api->messages.MsgClose(reply);
    api->transactions.TransactionStop(transaction);
}

inline BOOL Subscribe(svrHandleT, svrHandleT request)
{
    state_g.api->messages.MsgClose(request);
    return TRUE;
}
inline void Unsubscribed(svrHandleT) {}

template <uint16_t... indexes>
constexpr std::array<svrRequestHandlerT, sizeof...(indexes)> HandlersOf(std::integer_sequence<uint16_t, indexes...>)
{
    return {Request<indexes + 1>...};
}
// The handler of primitive p at index p - 1.
inline constexpr auto HANDLERS = HandlersOf(std::make_integer_sequence<uint16_t, UART_PRIM_LINE_APPLY>{});

inline bool IsNotification(uint16_t primitive)
{
    return primitive == UART_PRIM_RX_NOTIFY || primitive == UART_PRIM_HANDLE_NOTIFY ||
           primitive == UART_PRIM_STATUS_NOTIFY || primitive == UART_PRIM_PORT_NOTIFY;
}

inline void Startup(const void *api)
{
    state_g.api = static_cast<const svrApiV2T *>(api);
    const auto &transactions = state_g.api->transactions;
    for (uint16_t primitive = 1; primitive <= UART_PRIM_LINE_APPLY; ++primitive) {
        const svrStatusT status =
            IsNotification(primitive)
                ? transactions.TransactionRegisterNotification(state_g.component, primitive, Subscribe,
                                                               Unsubscribed)
                : transactions.TransactionRegisterTwoWay(state_g.component, primitive, HANDLERS[primitive - 1]);
        EXPECT_EQ(status, SVR_STATUS_SUCCESS);
    }
}

inline const svrRequiredInterfaceT required_g = {Startup, nullptr, nullptr, nullptr, nullptr};

}  // namespace uartstandin

// Starts the framework, the stand-in's thread and this thread's client
// registration, once per test program.
inline void UartStandInStart()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ASSERT_TRUE(TestFrameworkStart());
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("UartService", 120, 0, 0, 0, 0, &thread), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreateV2(thread, UART_INTERFACE_NAME, UART_INTERFACE_VERSION, &uartstandin::required_g,
                                   &uartstandin::state_g.component),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
}

// The requests received since the last take, oldest first.
inline std::vector<std::string> UartStandInRequests()
{
    std::lock_guard hold(uartstandin::state_g.lock);
    return std::exchange(uartstandin::state_g.requests, {});
}

// The bytes written to the ports since the last take.
inline std::string UartStandInWritten()
{
    std::lock_guard hold(uartstandin::state_g.lock);
    return std::exchange(uartstandin::state_g.written, {});
}

// Makes the stand-in refuse one primitive (0: none).
inline void UartStandInRefuse(uint16_t primitive)
{
    std::lock_guard hold(uartstandin::state_g.lock);
    uartstandin::state_g.refused = primitive;
}
