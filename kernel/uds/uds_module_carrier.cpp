// The expansion modules' uplink port customiser: a module's uplink cages
// are numbered after the main board's, by the bay the module sits in (the
// left bay's two first), so that every carrier id of the unit is its own.
#include "board_page_xcvr.h"
#include "uds_server_int.h"
#include "uds_template_int.h"

namespace {

constexpr uint32_t carrierIdWord_f = UDS_TEMPLATE_LOCAL_OFFSET / 4;

// The module bay of a bay record's side word: the left bay is the first.
BOOL bayOfSide(uint32_t side, uint32_t *bay)
{
    switch (side) {
    case UDS_BAY_SIDE_LEFT:
        *bay = 0;
        return TRUE;
    case UDS_BAY_SIDE_RIGHT:
        *bay = 1;
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

BOOL UdsModuleCarrierCustomise(const std::vector<uint8_t> &bayRecord,
                               const udsTemplateRecordT &templateRecord,
                               std::vector<uint8_t> *record)
{
    if (bayRecord.size() != UDS_BAY_RECORD_SIZE ||
        UdsWordGet(bayRecord, UDS_BAY_WORD_KIND) != UDS_BAY_KIND_MODULE ||
        templateRecord.bytes.size() != UDS_TEMPLATE_ETH_PORT_SIZE)
        return FALSE;
    uint32_t bay = 0;
    const uint32_t uplink = UdsWordGet(templateRecord.bytes, carrierIdWord_f);
    if (!bayOfSide(UdsWordGet(bayRecord, UDS_BAY_WORD_SIDE), &bay) || uplink < 1 ||
        uplink > BOARD_CAGES_PER_MODULE)
        return FALSE;
    *record = templateRecord.bytes;
    UdsWordPut(record, carrierIdWord_f, BoardCageOfModule(bay, uplink));
    return TRUE;
}
