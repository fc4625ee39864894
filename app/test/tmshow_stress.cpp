// SHOW TEST RAM, PCI and DMA: the state, times and verdict of a stress
// test, with the PCI rate and the DMA queues' losses and gains.
#include <iterator>

#include "tm.h"
#include "tmshowint.h"
#include "tmstress.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 78;
constexpr uint32_t NAME_WIDTH = 12;
constexpr uint32_t STATE_WIDTH = 10;
constexpr uint32_t TIME_WIDTH = 12;
constexpr uint32_t VALUE_WIDTH = 13;
constexpr uint32_t RESULT_WIDTH = 8;
constexpr uint32_t QUEUE_WIDTH = 10;
constexpr const char *results_f[] = {" -", "good", "BAD"};

const char *resultName_f(uint32_t result)
{
    return result < std::size(results_f) ? results_f[result] : results_f[0];
}

// Name, state, the time run and the time left, each in its column.
void times_f(utlPrintHandleT handle, const tmStressTestT &record)
{
    char timeout[16];
    if (record.remaining == TM_STRESS_CONTINUOUS)
        utlSnprint(timeout, sizeof timeout, "CONTINUOUS");
    else
        utlSnprint(timeout, sizeof timeout, "%u", (record.remaining + TM_MINUTE_HUNDREDTHS - 1) / TM_MINUTE_HUNDREDTHS);
    char duration[16];
    utlSnprint(duration, sizeof duration, "%u", record.elapsed / TM_MINUTE_HUNDREDTHS);
    utlPrint(handle, "%w%w%w%w", tmStressTestName(record.index), NAME_WIDTH, tmStateName(record.state), STATE_WIDTH,
             duration, TIME_WIDTH, timeout, TIME_WIDTH);
}

void heading_f(utlPrintHandleT handle, const char *top, const char *bottom)
{
    utlPrint(handle, "\r\n%r%s\r\n%w%w%s\r\n%r\r\n", ' ', NAME_WIDTH + STATE_WIDTH, top, "TEST_TYPE", NAME_WIDTH,
             "STATES", STATE_WIDTH, bottom, '-', RULE_WIDTH);
}

void queueTable_f(utlPrintHandleT handle, const char *label, const uint32_t *lost, const uint32_t *gained)
{
    utlPrintString(handle, "\r\n");
    for (uint32_t queue = 0; queue < TM_STRESS_DMA_QUEUES; ++queue) {
        char title[16];
        utlSnprint(title, sizeof title, "%s[%u]_L/G ", label, queue);
        utlPrint(handle, "%w", title, QUEUE_WIDTH);
    }
    utlPrint(handle, "\r\n%r\r\n", '-', RULE_WIDTH);
    for (uint32_t queue = 0; queue < TM_STRESS_DMA_QUEUES; ++queue) {
        char value[16];
        if (lost[queue] != 0)
            utlSnprint(value, sizeof value, "-%u", lost[queue]);
        else if (gained[queue] != 0)
            utlSnprint(value, sizeof value, "+%u", gained[queue]);
        else
            utlSnprint(value, sizeof value, "0");
        utlPrint(handle, "%w", value, QUEUE_WIDTH);
    }
    utlPrintString(handle, "\r\n");
}

}  // namespace

void tmShowStress(utlPrintHandleT handle, uint32_t index)
{
    const tmStressTestT *record = tmStressTestGet(index);
    if (record == nullptr)
        return;
    char text[24];
    switch (index) {
    case TM_STRESS_RAM:
        heading_f(handle, "DURATION    TIMEOUT     SIZE         RESULT  CORRUPTION",
                  "(minutes)   (minutes)   (kByte)");
        times_f(handle, *record);
        utlSnprint(text, sizeof text, "%u", record->ramSizeKb);
        utlPrint(handle, "%w%w%u\r\n", text, VALUE_WIDTH, resultName_f(record->result), RESULT_WIDTH,
                 tmStressRamCorruptionGet());
        break;
    case TM_STRESS_PCI: {
        heading_f(handle, "DURATION    TIMEOUT     PERFORMANCE", "(minutes)   (minutes)   (k/s)        RESULT  CORRUPTION");
        times_f(handle, *record);
        uint32_t rate = 0;
        if (tmStressPciRateGet(&rate) != FALSE)
            utlSnprint(text, sizeof text, "%u", rate);
        else
            utlSnprint(text, sizeof text, "_");
        utlPrint(handle, "%w%w%u\r\n", text, VALUE_WIDTH, resultName_f(record->result), RESULT_WIDTH,
                 record->errorCount);
        break;
    }
    case TM_STRESS_DMA:
        heading_f(handle, "DURATION    TIMEOUT", "(minutes)   (minutes)   RESULT");
        times_f(handle, *record);
        utlPrint(handle, "%s\r\n", resultName_f(record->result));
        queueTable_f(handle, "Rx", record->rxLost, record->rxGained);
        queueTable_f(handle, "Tx", record->txLost, record->txGained);
        break;
    default:
        break;
    }
}
