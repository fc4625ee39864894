// A demonstration of the framework in one process: a sender task builds a
// message (a value, a string and a 1000-byte element) and copies it over a
// connection pair; a receiver task reads every element back and prints it,
// then runs a 500 ms periodic framework timer until it has fired three times.
// QUILLON_FRAME_TRACE=1 shows the frames on the wire.
#include <array>

#include "char_session.h"
#include "os.h"
#include "svr_addrspace.h"
#include "svr_event.h"
#include "svr_message.h"
#include "svr_timer.h"
#include "utl_memory.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "framework_demo";

const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

constexpr uint32_t taskPriority_f = 127;
constexpr size_t taskStack_f = 64 * 1024;
constexpr valueT demoValue_f = 0x01020304;
constexpr char demoText_f[] = "abc";
constexpr uint32_t demoBytes_f = 1000;
constexpr uint64_t timerPeriodMs_f = 500;
constexpr uint32_t timerFirings_f = 3;

osObjectT sendEnd_f = 0;
osObjectT receiveEnd_f = 0;
osObjectT finished_f = 0;
charSessionT console_f{};
uint32_t firings_f = 0;

void senderBody(uintptr_t)
{
    UTL_ASSERT_SVR(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK));
    std::array<uint8_t, demoBytes_f> bytes{};
    for (uint32_t i = 0; i < demoBytes_f; ++i)
        bytes[i] = static_cast<uint8_t>(i);

    svrHandleT message = 0;
    UTL_ASSERT_SVR(MsgCreate(&message));
    UTL_ASSERT_SVR(MsgAddValue(message, demoValue_f));
    UTL_ASSERT_SVR(MsgAddString(message, demoText_f));
    UTL_ASSERT_SVR(MsgAddBytes(message, bytes.data(), demoBytes_f));
    uint32_t length = 0;
    UTL_ASSERT_SVR(MsgLengthGet(message, &length));
    CharSessionPrintfDirect(&console_f, "sender: message of %u bytes, sending by copy\r\n", length);

    osBufferT descriptor{};
    UTL_ASSERT_SVR(SvrMsgTransmit(message, sendEnd_f, &descriptor, SVR_COMM_METHOD_COPY,
                                  SvrThreadContextGet()));
    UTL_ASSERT_OS(OsSemaphoreRelease(finished_f));
}

void printElements(svrHandleT message)
{
    valueT value = 0;
    UTL_ASSERT_SVR(MsgRemoveValue(message, &value));
    CharSessionPrintfDirect(&console_f, "receiver: value 0x%x\r\n", value, 8);

    char *text = nullptr;
    UTL_ASSERT_SVR(MsgRemoveString(message, &text));
    CharSessionPrintfDirect(&console_f, "receiver: string \"%s\"\r\n", text);
    UtlFree(text);

    void *data = nullptr;
    uint32_t length = 0;
    UTL_ASSERT_SVR(MsgRemoveBytes(message, &data, &length));
    const auto *bytes = static_cast<const uint8_t *>(data);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum += bytes[i];
    CharSessionPrintfDirect(&console_f, "receiver: bytes, %u long, first %u, last %u, sum %u\r\n",
                            length, bytes[0], bytes[length - 1], sum);
    UtlFree(data);
}

void onTimer(svrHandleT timer, uintptr_t)
{
    firings_f += 1;
    CharSessionPrintfDirect(&console_f, "receiver: timer 0x%x fired (%u of %u)\r\n", timer, 8,
                            firings_f, timerFirings_f);
}

void receiverBody(uintptr_t)
{
    UTL_ASSERT_SVR(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK));
    svrThreadContextT *context = SvrThreadContextGet();

    osBufferT descriptor{};
    svrHandleT message = 0;
    UTL_ASSERT_SVR(SvrMsgReceiveSynchronous(context, receiveEnd_f, &descriptor, SVR_COMM_METHOD_COPY,
                                            &message));
    printElements(message);
    UTL_ASSERT_SVR(MsgClose(message));

    svrHandleT timer = 0;
    UTL_ASSERT_SVR(TimerCreate(timerPeriodMs_f, TRUE, onTimer, 0, &timer));
    UTL_ASSERT_SVR(TimerStart(timer));
    while (firings_f < timerFirings_f) {
        uint32_t handled = 0;
        UTL_ASSERT_SVR(SvrEventRunOne(TRUE, &handled));
    }
    UTL_ASSERT_SVR(TimerDelete(timer));
    UTL_ASSERT_OS(OsSemaphoreRelease(finished_f));
}

}  // namespace

int main()
{
    UTL_ASSERT_TRUE(CharSessionInitialise());
    CharSessionOpenUart(0, 1, &console_f);
    UTL_ASSERT_OS(OsConnectionCreatePair(&sendEnd_f, &receiveEnd_f));
    UTL_ASSERT_OS(OsSemaphoreCreateCounting(0, &finished_f));

    osObjectT receiver = 0;
    osObjectT sender = 0;
    UTL_ASSERT_OS(OsTaskCreate(receiverBody, 0, taskPriority_f, taskStack_f, "Demo_Receiver", &receiver));
    UTL_ASSERT_OS(OsTaskCreate(senderBody, 0, taskPriority_f, taskStack_f, "Demo_Sender", &sender));
    UTL_ASSERT_OS(OsTaskRun(receiver));
    UTL_ASSERT_OS(OsTaskRun(sender));

    UTL_ASSERT_OS(OsSemaphoreWait(finished_f));
    UTL_ASSERT_OS(OsSemaphoreWait(finished_f));
    CharSessionPrintfDirect(&console_f, "demo: done\r\n");
    CharSessionClose(&console_f);
    return 0;
}
