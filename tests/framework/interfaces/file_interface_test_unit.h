// A scripted file server for the file client's tests: "FileServer",
// "FallbackServer" and "HwdbServer" components on one framework thread of the
// test process, whose handlers record every request as it arrived (its
// elements with their tags and bytes) and answer as the running test's script
// says. The client runs on the test's main thread, registered as a
// non-framework thread; FileInterfaceInitialise finds all three servers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "fallback_interface.h"
#include "file_interface.h"
#include "hwdb_interface.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "svr_message_int.h"
#include "test_unit.h"
#include "utl_wire.h"

namespace filetest {

// ---------------------------------------------------------------- elements

// One message element as it travelled: its tag and its bytes.
struct elementT {
    uint16_t tag = 0;
    std::vector<uint8_t> data;

    uint32_t word(size_t at = 0) const
    {
        return data.size() < at + 4 ? 0xDEADBEEF : UtlWireGetU32(data.data() + at);
    }
    std::string text() const
    {
        return std::string(data.begin(), data.end()).c_str();
    }
};

inline bool operator==(const elementT &a, const elementT &b)
{
    return a.tag == b.tag && a.data == b.data;
}

// Failure output: the tag and the bytes in hexadecimal.
inline void PrintTo(const elementT &element, std::ostream *out)
{
    static constexpr char digits[] = "0123456789abcdef";
    *out << "{" << element.tag << ":";
    for (const uint8_t byte : element.data)
        *out << digits[byte >> 4] << digits[byte & 15];
    *out << "}";
}

inline elementT Value(uint32_t value)
{
    elementT element{SVR_MSG_TAG_VALUE, std::vector<uint8_t>(4)};
    UtlWirePutU32(element.data.data(), value);
    return element;
}

inline elementT Boolean(BOOL value)
{
    elementT element = Value(value);
    element.tag = SVR_MSG_TAG_BOOLEAN;
    return element;
}

inline elementT String(const std::string &text)
{
    elementT element{SVR_MSG_TAG_STRING, std::vector<uint8_t>(text.begin(), text.end())};
    element.data.push_back(0);
    return element;
}

inline elementT Structure(std::vector<uint8_t> bytes)
{
    return {SVR_MSG_TAG_STRUCTURE, std::move(bytes)};
}

inline elementT Bytes(std::vector<uint8_t> bytes)
{
    return {SVR_MSG_TAG_BYTES, std::move(bytes)};
}

// A 4-byte structure holding one word.
inline elementT Word(uint32_t value)
{
    elementT element = Value(value);
    element.tag = SVR_MSG_TAG_STRUCTURE;
    return element;
}

inline elementT Status(uint32_t code, uint32_t detail = 0)
{
    std::vector<uint8_t> image(FILE_STATUS_SIZE);
    const fileStatusT status = {code, detail};
    FileStatusEncode(&status, image.data());
    return Structure(image);
}

// A text structure of the text and its NUL.
inline elementT Text(const std::string &text)
{
    elementT element = String(text);
    element.tag = SVR_MSG_TAG_STRUCTURE;
    return element;
}

using elementsT = std::vector<elementT>;

// The elements of a message still to be read, without consuming them.
inline elementsT ElementsOf(svrHandleT handle)
{
    elementsT elements;
    svrMsgT *message = nullptr;
    if (SvrMsgFind(handle, nullptr, &message) != SVR_STATUS_SUCCESS)
        return elements;
    svrMsgCursorT cursor = {message->readBlock, SvrMsgBlockRead(message->readBlock)};
    svrMsgElementT header{};
    while (SvrMsgCursorHeader(&cursor, &header)) {
        elementT element{header.tag, std::vector<uint8_t>(header.length)};
        SvrMsgCursorData(&cursor, header.length, element.data.data(), header.length);
        SvrMsgCursorPadding(&cursor);
        elements.push_back(std::move(element));
    }
    return elements;
}

// ---------------------------------------------------------------- the server

// One request as the server received it: the primitive and its elements
// (for several rounds on one transaction, one entry per message).
struct requestT {
    const char *server = "";
    uint16_t primitive = 0;
    elementsT elements;
};

// What a script is handed: the request and its transaction.
struct callT {
    svrHandleT transaction = 0;
    uint16_t primitive = 0;
    elementsT elements;
};

using scriptT = std::function<void(callT &)>;

struct serverStateT {
    std::mutex lock;
    std::vector<requestT> log;
    scriptT fileScript;
    scriptT fallbackScript;
    const svrApiV2T *api = nullptr;
};

// Never destroyed: the server thread outlives the tests.
inline serverStateT &State()
{
    static serverStateT &state = *new serverStateT;
    return state;
}

inline void Log(const char *server, uint16_t primitive, const elementsT &elements)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().log.push_back({server, primitive, elements});
}

// The requests received since the last call, oldest first.
inline std::vector<requestT> TakeLog()
{
    std::lock_guard<std::mutex> guard(State().lock);
    std::vector<requestT> log;
    log.swap(State().log);
    return log;
}

// Sends one reply message holding the elements.
inline void Send(svrHandleT transaction, const elementsT &elements)
{
    const svrMsgBlockV2T &messages = State().api->messages;
    svrHandleT reply = 0;
    ASSERT_EQ(messages.MsgCreate(&reply), SVR_STATUS_SUCCESS);
    for (const elementT &element : elements) {
        switch (element.tag) {
        case SVR_MSG_TAG_VALUE:
            messages.MsgAddValue(reply, element.word());
            break;
        case SVR_MSG_TAG_BOOLEAN:
            messages.MsgAddBoolean(reply, element.word());
            break;
        case SVR_MSG_TAG_STRING:
            messages.MsgAddString(reply, element.text().c_str());
            break;
        case SVR_MSG_TAG_BYTES:
            messages.MsgAddBytes(reply, element.data.data(),
                                 static_cast<uint32_t>(element.data.size()));
            break;
        default:
            messages.MsgAddStructure(reply, element.data.data(),
                                     static_cast<uint32_t>(element.data.size()));
            break;
        }
    }
    State().api->MsgSend(transaction, reply);
}

// Receives the next message of the transaction (a further round), logs it
// and returns its elements; empty when none came.
inline elementsT Receive(const callT &call, const char *server)
{
    svrHandleT message = 0;
    if (State().api->MsgReceive(call.transaction, &message) != SVR_STATUS_SUCCESS)
        return {};
    elementsT elements = ElementsOf(message);
    State().api->messages.MsgClose(message);
    Log(server, call.primitive, elements);
    return elements;
}

inline constexpr char fileServer[] = "file";
inline constexpr char fallbackServer[] = "fallback";

template <const char *Server>
void Dispatch(svrHandleT transaction, svrHandleT message)
{
    svrMsgTransHeaderT header{};
    SvrMsgTransHeaderGet(message, &header);
    callT call{transaction, header.primitive, ElementsOf(message)};
    State().api->messages.MsgClose(message);
    Log(Server, call.primitive, call.elements);
    const bool isFile = Server == fileServer;
    scriptT script;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        script = isFile ? State().fileScript : State().fallbackScript;
    }
    if (script)
        script(call);
    else
        Send(transaction, {isFile ? Status(0) : Value(0)});
    State().api->transactions.TransactionStop(transaction);
}

inline svrHandleT fileComponent_f = 0;
inline svrHandleT fallbackComponent_f = 0;
inline svrHandleT hwdbComponent_f = 0;

// File primitives 0x01..0x56 and fallback primitives 1..10; the numbers
// without an operation are registered too, so that a stray request is seen.
inline void FileStartup(const void *serverApi)
{
    State().api = static_cast<const svrApiV2T *>(serverApi);
    for (uint16_t primitive = 0x01; primitive <= FILE_PRIM_SELF_TEST; ++primitive)
        State().api->transactions.TransactionRegisterTwoWay(fileComponent_f, primitive,
                                                            Dispatch<fileServer>);
}

inline void FallbackStartup(const void *serverApi)
{
    const auto *api = static_cast<const svrApiV2T *>(serverApi);
    for (uint16_t primitive = FALLBACK_PRIM_CAPACITY_GET; primitive <= FALLBACK_PRIM_WRITE;
         ++primitive)
        api->transactions.TransactionRegisterTwoWay(fallbackComponent_f, primitive,
                                                    Dispatch<fallbackServer>);
}

inline void HwdbStartup(const void *) {}

inline const svrRequiredInterfaceT fileTestServer_f = {FileStartup, nullptr, nullptr, nullptr,
                                                       nullptr};
inline const svrRequiredInterfaceT fallbackTestServer_f = {FallbackStartup, nullptr, nullptr,
                                                           nullptr, nullptr};
inline const svrRequiredInterfaceT hwdbTestServer_f = {HwdbStartup, nullptr, nullptr, nullptr,
                                                       nullptr};

// Starts the framework and the servers once per process and initialises the
// file client on the calling thread.
inline void UnitStart()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    ASSERT_TRUE(TestFrameworkStart());
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("File_Test_Server", 120, 0, 0, 0, 0, &thread), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreateV2(thread, FILE_INTERFACE_NAME, FILE_INTERFACE_VERSION,
                                   &fileTestServer_f, &fileComponent_f),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreateV2(thread, FALLBACK_INTERFACE_NAME, FALLBACK_INTERFACE_VERSION,
                                   &fallbackTestServer_f, &fallbackComponent_f),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrComponentCreateV2(thread, HWDB_INTERFACE_NAME, HWDB_INTERFACE_VERSION,
                                   &hwdbTestServer_f, &hwdbComponent_f),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(FileInterfaceInitialise());
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
}

// The fixture of the tests that talk to the servers: every test starts with
// the default answers and an empty log.
class FileClient : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UnitStart(); }
    void SetUp() override
    {
        Script(nullptr);
        FallbackScript(nullptr);
        TakeLog();
    }
    static void Script(scriptT script)
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().fileScript = std::move(script);
    }
    static void FallbackScript(scriptT script)
    {
        std::lock_guard<std::mutex> guard(State().lock);
        State().fallbackScript = std::move(script);
    }
    // Every request answers with these elements.
    static void Answer(elementsT elements)
    {
        Script([elements](callT &call) { Send(call.transaction, elements); });
    }
};

// A request's bytes for comparisons: the structure images the tests expect.
inline std::vector<uint8_t> HandleImage(fileHandleT handle)
{
    std::vector<uint8_t> image(FILE_HANDLE_SIZE);
    FileHandleEncode(&handle, image.data());
    return image;
}

inline std::vector<uint8_t> RefImage(uint32_t kind, fileHandleT handle)
{
    const fileRefT ref = {kind, handle};
    std::vector<uint8_t> image(FILE_REF_SIZE);
    FileRefEncode(&ref, image.data());
    return image;
}

inline std::vector<uint8_t> WordImage(uint32_t value)
{
    std::vector<uint8_t> image(4);
    UtlWirePutU32(image.data(), value);
    return image;
}

}  // namespace filetest
