// The counting unit of a traffic conditioner's counter record: the bytes
// one hardware count stands for, as the conditioner's entry selects it.
#include <array>

#include "switchkit_tables.h"
#include "switrace.h"
#include "swmxmain.h"
#include "swmxtrfcint.h"

namespace {

constexpr uint32_t ENTRY_WORDS = 4;
constexpr uint32_t UNIT_BIT_10G = 0;  // of the fourth word
constexpr uint32_t UNIT_BIT = 24;     // of the first word
constexpr uint16_t UNIT_10G = 16;
constexpr uint16_t UNIT = 64;

}  // namespace

int32_t swmxTrfcCountingDataUnitConfigure(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    swmxTcMeteringCounterT *record = swmxTrfcRecord(mxDynPt, trafficCondId);
    if (record == nullptr)
        return SWMX_TRFC_BAD_ARGUMENT;
    std::array<uint32_t, ENTRY_WORDS> words{};
    if (const GT_STATUS status = coreTableEntryRead(static_cast<uint8_t>(mxDynPt->devNum),
                                                    SWITCHKIT_TABLE_TRAFFIC_COND, trafficCondId - 1, words.data(),
                                                    ENTRY_WORDS);
        status != GT_OK) {
        switchTraceErrorCode(status, "swmxTrfcCountingDataUnitConfigure: %u - Failed to read TC %u from HW\r\n",
                             __LINE__, trafficCondId);
        return SWMX_TRFC_KIT_FAILED;
    }
    if (swmxPortIs10GDevicePort(mxDynPt) != 0)
        record->countDuSize = (words[3] >> UNIT_BIT_10G & 1) != 0 ? UNIT_10G : 1;
    else
        record->countDuSize = (words[0] >> UNIT_BIT & 1) != 0 ? UNIT : 1;
    switchTraceLine(SWMX_TRFC_SOURCE,
                    "swmxTrfcCountingDataUnitConfigure: (%u)\r\n  countDuSize for TC %u counters = %u\r\n", __LINE__,
                    trafficCondId, record->countDuSize);
    return SWMX_TRFC_OK;
}
