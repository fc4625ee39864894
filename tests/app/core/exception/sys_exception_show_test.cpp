// The exception log and process partition displays on records made here,
// and the commands' refusals at the command line. Without a thread monitor
// in this process every request to it fails, which shows the failure paths;
// the booted unit's tests cover the requests themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_exception_int.h"
#include "sms_interface.h"
#include "sys.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string RULE(79, '-');

class sysExceptionTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        sysMessagesInstall();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string Shown() { return cmdDriverCollect().text(CONSOLE); }
};

tmsExceptionRecordT Exception(uint32_t exceptionClass, bool dated)
{
    tmsExceptionRecordT record{};
    std::strcpy(record.threadName, "CLI_Shell");
    std::strcpy(record.partitionName, "Quillon");
    std::strcpy(record.coreFileName, "quillon00123b45.zip");
    record.kind = exceptionClass;
    record.code = 0x300;
    if (dated)
        record.localTime = {0, 7, 30, 5, 12, 18, 0, 2026, 5};
    return record;
}

TEST_F(sysExceptionTest, OneExceptionShowsItsFieldsInTheirColumns)
{
    const tmsExceptionRecordT record = Exception(2, true);
    sysExceptionShow(CONSOLE, &record);
    EXPECT_EQ(Shown(),
              " 18-Dec-2026 07:30:05\r\n"
              "    Process Partition : Quillon                     Class : MEMORY ACCESS       \r\n"
              "    Thread            : CLI_Shell                   Type  : 0x00000300\r\n"
              "    Core file         : quillon00123b45.zip         \r\n");
}

TEST_F(sysExceptionTest, ClassTextsAndAnUndatedException)
{
    const struct {
        uint32_t exceptionClass;
        const char *text;
    } classes[] = {{0, "SW TRAP"},      {1, "RECOVERABLE SW TRAP"}, {3, "CPU ERROR"},
                   {4, "OS API ERROR"}, {5, "HW WATCHDOG TIMEOUT"}, {6, "Unknown"},
                   {7, "Unknown"},      {0xFFFFFFFF, "Unknown"}};
    for (const auto &c : classes)
        EXPECT_STREQ(sysExceptionClassText(c.exceptionClass), c.text) << c.exceptionClass;

    // A time the monitor could not read prints the placeholders.
    const tmsExceptionRecordT record = Exception(7, false);
    sysExceptionShow(CONSOLE, &record);
    const std::string text = Shown();
    EXPECT_EQ(text.rfind(" **-***-**** **:**:**\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Class : Unknown             \r\n"), std::string::npos) << text;
}

TEST_F(sysExceptionTest, RefusalsAtTheCommandLine)
{
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"show system exception=x", "Error (3034005): A value was given for parameter EXCEPTION, "
                                    "but it does not accept values"},
        {"show system exception more", "Error (3034008): More parameters were found"},
        {"set system coredump",
         "Error (3034287): One or more parameters missing; required are LEVEL and/or THREAD"},
        {"set system coredump sections", "Error (3034010): Parameter SECTIONS requires a value"},
        {"set system coredump thread=some", "Error (3034031)"},
        {"set system exceptionlog location=disk", "Error (3034031)"},
        {"show system exceptionlog", "Error (3034007): One or more parameters may be missing"},
        {"show system exceptionlog location=nvs",
         "Error (3034011): Value not allowed on parameter LOCATION"},
        {"show system processpartition=abcdefghijklmnopqrstu",
         "Error (3034022): Parameter PROCESSPARTITION, string too long; maximum length is 20"},
    };
    for (const auto &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.line << "\n" << text;
    }
}

// No thread monitor answers here: the displays say so and the
// configuration gets no core or exception-log lines.
TEST_F(sysExceptionTest, WithoutTheThreadMonitorTheRequestsFailCleanly)
{
    EXPECT_NE(Run("show system exception")
                  .find("An error occurred while trying to read exception information\r\n"),
              std::string::npos);
    EXPECT_NE(Run("show system coredump").find("Error (3034001): Internal error"),
              std::string::npos);
    EXPECT_NE(Run("set system coredump thread=all").find("Error (3034001): Internal error"),
              std::string::npos);
    EXPECT_NE(Run("set system exceptionlog location=nvs").find("Error (3034001): Internal error"),
              std::string::npos);
    EXPECT_NE(Run("show system exceptionlog location").find("Error (3034001): Internal error"),
              std::string::npos);
    sysCoreConfigWrite(CONSOLE);
    EXPECT_EQ(Shown(), "");
}

// ---------------------------------------------------------------- partitions

// A list as the software manager's client builds it, freed by its owner.
class partitionList {
public:
    partitionList() : list_(UtlContainerSortedCreate(SmsKeyCompare2)) {}
    ~partitionList() { SmsPartitionListFree(&list_); }
    utlContainerT *get() { return list_; }

    utlContainerT *Add(const char *name, uint32_t size, uint32_t used)
    {
        auto *partition =
            static_cast<smsPartitionRecordT *>(UtlMalloc(sizeof(smsPartitionRecordT)));
        smsPartitionInfoT info{};
        std::strcpy(info.name, name);
        info.memorySize = size;
        info.memoryInUse = used;
        SmsPartitionInfoEncode(&info, partition->image);
        partition->threads = UtlContainerSortedCreate(SmsKeyCompare1);
        UtlContainerSortedAdd(list_, partition);
        return partition->threads;
    }

    static void Thread(utlContainerT *threads, const char *name, const char *state, uint32_t id,
                       uint32_t stack, uint32_t highWater, uint32_t cpu, uint32_t priority)
    {
        auto *record = static_cast<smsThreadRecordT *>(UtlMalloc(sizeof(smsThreadRecordT)));
        smsThreadInfoT info{};
        std::strcpy(info.name, name);
        std::strcpy(info.state, state);
        info.threadId = id;
        info.stackSize = stack;
        info.stackHighWater = highWater;
        info.cpuPercent = cpu;
        info.priority = priority;
        SmsThreadInfoEncode(&info, record->image);
        UtlContainerSortedAdd(threads, record);
    }

private:
    utlContainerT *list_;
};

TEST_F(sysExceptionTest, PartitionsWithTheirThreadsUnderKnownNames)
{
    partitionList list;
    utlContainerT *quillon = list.Add("Quillon", 8 * 1024 * 1024, 2 * 1024 * 1024);
    partitionList::Thread(quillon, "Encryption_Ser", "pending", 0x1234, 16384, 4096, 3, 120);
    partitionList::Thread(quillon, "Initial", "running", 1, 8192, 0, 0, 10);
    partitionList::Thread(quillon, "Odd_Thread", "ready", 77, 1000, 900, 100, 5);
    list.Add("system", 1000, 500);  // below 1 kB: no share

    sysPartitionListShow(CONSOLE, list.get(), true);
    const std::string gap(16, ' ');  // between the name's field and the size
    const std::string expected =
        "\r\nProcess Partition" + std::string(28, ' ') + "Mem Size  Mem Usd\r\n" +
        " Thread Name" + std::string(15, ' ') +
        "Status     Cpu    Stk Size  Stk Max  Pri  Thread Id\r\n" + RULE + "\r\n" +
        "Quillon                   " + gap + "    8192 kB      25%\r\n" +
        " Encryption_Service        -           3%       16 kB      25%  120  4660      \r\n" +
        " Odd_Thread                ready     100%        0 kB       0%    5  77        \r\n" +
        "\r\n" +
        "system                    " + gap + "       0 kB       0%\r\n" + RULE + "\r\n";
    EXPECT_EQ(Shown(), expected);

    // Without THREAD: the partitions alone, with no blank line between them.
    sysPartitionListShow(CONSOLE, list.get(), false);
    const std::string text = Shown();
    EXPECT_EQ(text.find("Thread"), std::string::npos) << text;
    EXPECT_NE(text.find("      25%\r\nsystem "), std::string::npos) << text;
}

TEST_F(sysExceptionTest, ThreadAndStatusNames)
{
    const struct {
        const char *known;
        const char *shown;
    } names[] = {{"LoaderTask", "Software_Installer"},
                 {"ResourceManage", "OS_Resource_Manager"},
                 {"Unit_Informati", "Unit_Information_Service"},
                 {"Main", "Main"},
                 {"Encryption_Service", "Encryption_Service"},
                 {"encryption_ser", "encryption_ser"},
                 // A platform that keeps more of a name: a cut known name
                 // stands for its longer forms, a whole one only for itself.
                 {"Software_Manage", "Software_Manager"},
                 {"ResourceManager", "OS_Resource_Manager"},
                 {"Time_Service2", "Time_Service2"}};
    for (const auto &c : names)
        EXPECT_STREQ(sysThreadNameFull(c.known), c.shown);
    EXPECT_STREQ(sysThreadStatusText("pending"), "-");
    EXPECT_STREQ(sysThreadStatusText("suspended"), "suspended");
}

}  // namespace
