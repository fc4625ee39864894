// The expansion modules' uplink port customiser: a module's uplink cages
// are numbered after the main board's, by the bay the module sits in (the
// left bay's two first), so that every carrier id of the unit is its own.
#include "board_page_xcvr.h"
#include "uds_server_int.h"

namespace {

constexpr uint32_t portRecordSize_f = 904;
constexpr uint32_t carrierIdWord_f = UDS_TEMPLATE_LOCAL_OFFSET / 4;

}  // namespace

BOOL UdsModuleCarrierCustomise(const std::vector<uint8_t> &bayRecord,
                               const udsTemplateRecordT &templateRecord,
                               std::vector<uint8_t> *record)
{
    if (bayRecord.size() != UDS_BAY_RECORD_SIZE ||
        UdsWordGet(bayRecord, UDS_BAY_WORD_KIND) != UDS_BAY_KIND_MODULE ||
        templateRecord.bytes.size() != portRecordSize_f)
        return FALSE;
    const uint32_t side = UdsWordGet(bayRecord, UDS_BAY_WORD_SIDE);
    const uint32_t uplink = UdsWordGet(templateRecord.bytes, carrierIdWord_f);
    if ((side != UDS_BAY_SIDE_LEFT && side != UDS_BAY_SIDE_RIGHT) || uplink < 1 ||
        uplink > BOARD_CAGES_PER_MODULE)
        return FALSE;
    *record = templateRecord.bytes;
    UdsWordPut(record, carrierIdWord_f, BoardCageOfModule(side, uplink));
    return TRUE;
}
