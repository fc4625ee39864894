// A bootstrap message's RP set split into fragments that each fit one
// packet: every fragment carries the same header (and fragment tag); a
// prefix whose RPs do not fit is repeated in the next fragment with the
// same RP count and a fragment RP count of the RPs that fragment carries.
#include "pim4msg.h"

namespace {

// A group entry starts a new fragment when the body already passes this,
// an RP when the body passes the next: 1434 + 12 and 1446 + 10 stay within
// PIM4_BSM_BODY_MAX.
constexpr uint32_t PIM4_BSM_GROUP_START_LIMIT = 1434;
constexpr uint32_t PIM4_BSM_RP_START_LIMIT = 1446;
// Where a group entry's fragment RP count lies in it.
constexpr uint32_t PIM4_BSM_FRAG_RP_COUNT_OFFSET = 9;

struct pim4BsmFragT {
    pim4WriterT writer;
    uint8_t *buffer;
    uint32_t size;
    const pim4BsmHeaderT *header;
    void *context;
    uint32_t (*send)(void *context, const uint8_t *msg, uint32_t length);
    uint32_t groupAt;  // body offset of the group entry being filled
    uint32_t fragmentRps;
};

}  // namespace

static void pim4BsmFragStart_f(pim4BsmFragT *frag)
{
    pim4WriterInit(&frag->writer, frag->buffer, frag->size);
    pim4BsmHeaderBuild(&frag->writer, frag->header);
}

static void pim4BsmFragGroupAdd_f(pim4BsmFragT *frag, const pim4BsmPrefixT *prefix)
{
    frag->groupAt = frag->writer.bodyLength;
    frag->fragmentRps = 0;
    pim4BsmGroupAdd(&frag->writer, prefix->group, prefix->maskLength, prefix->rpCount, 0);
}

static void pim4BsmFragRpCountSet_f(pim4BsmFragT *frag)
{
    if (!frag->writer.noRoom)
        frag->writer.msg[PIM4_HDR_LEN + frag->groupAt + PIM4_BSM_FRAG_RP_COUNT_OFFSET] =
            static_cast<uint8_t>(frag->fragmentRps);
}

static pim4MsgStatusT pim4BsmFragSend_f(pim4BsmFragT *frag)
{
    uint32_t length = 0;
    const pim4MsgStatusT status = pim4MsgFinish(&frag->writer, PIM4_TYPE_BOOTSTRAP, &length);
    if (status != PIM4_MSG_OK)
        return status;
    if (frag->send(frag->context, frag->buffer, length) != 0)
        return PIM4_MSG_STOPPED;
    pim4BsmFragStart_f(frag);
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4BsmFragmentsBuild(const pim4BsmHeaderT *header, const pim4BsmPrefixT *prefixes, uint32_t count,
                                     uint8_t *buffer, uint32_t size, void *context,
                                     uint32_t (*send)(void *context, const uint8_t *msg, uint32_t length))
{
    pim4BsmFragT frag{};
    frag.buffer = buffer;
    frag.size = size;
    frag.header = header;
    frag.context = context;
    frag.send = send;
    pim4BsmFragStart_f(&frag);
    pim4MsgStatusT status = PIM4_MSG_OK;
    for (uint32_t p = 0; p < count && status == PIM4_MSG_OK; ++p) {
        const pim4BsmPrefixT *prefix = &prefixes[p];
        if (frag.writer.bodyLength > PIM4_BSM_GROUP_START_LIMIT)
            status = pim4BsmFragSend_f(&frag);
        pim4BsmFragGroupAdd_f(&frag, prefix);
        for (uint32_t r = 0; r < prefix->rpCount && status == PIM4_MSG_OK; ++r) {
            if (frag.writer.bodyLength > PIM4_BSM_RP_START_LIMIT) {
                pim4BsmFragRpCountSet_f(&frag);
                status = pim4BsmFragSend_f(&frag);
                pim4BsmFragGroupAdd_f(&frag, prefix);
            }
            pim4BsmRpAdd(&frag.writer, prefix->rps[r].rp, prefix->rps[r].holdtime, prefix->rps[r].priority);
            ++frag.fragmentRps;
        }
        pim4BsmFragRpCountSet_f(&frag);
    }
    return status == PIM4_MSG_OK ? pim4BsmFragSend_f(&frag) : status;
}
