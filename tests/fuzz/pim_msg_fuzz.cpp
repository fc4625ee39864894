// PIM message parsers: the first input byte's bit 0 asks for the checksum
// to be made right (so the body parsers are reached), the rest is one PIM
// message, header first, checked by pim4HdrParse and handed to its type's
// parser in an exact-size copy. No input may read past the copy.
#include <cstddef>
#include <cstdint>

#include "fuzz_bytes.h"
#include "ipgbytes.h"
#include "ipgutl.h"
#include "pim4msg.h"

namespace {

uint32_t pimFuzzGroup_f(void *, const pim4EncGroupT *, uint32_t, uint32_t) { return 0; }
uint32_t pimFuzzSource_f(void *, const pim4EncGroupT *, const pim4EncSourceT *, uint32_t) { return 0; }
uint32_t pimFuzzBsmGroup_f(void *, const pim4BsmGroupT *) { return 0; }
uint32_t pimFuzzBsmRp_f(void *, const pim4BsmGroupT *, const pim4BsmRpT *) { return 0; }
uint32_t pimFuzzPrefix_f(void *, const pim4EncGroupT *) { return 0; }

void pimFuzzBody_f(uint32_t type, const uint8_t *body, uint32_t length)
{
    const pim4JPWalkT jpWalk{nullptr, pimFuzzGroup_f, pimFuzzSource_f};
    const pim4BsmWalkT bsmWalk{nullptr, pimFuzzBsmGroup_f, pimFuzzBsmRp_f};
    pim4HelloT hello{};
    pim4RegisterT reg{};
    pim4RegisterStopT stop{};
    pim4JPHeaderT jp{};
    pim4BsmHeaderT bsm{};
    pim4AssertT assert{};
    pim4CRPAdvT adv{};
    pim4StateRefreshT refresh{};
    switch (type) {
    case PIM4_TYPE_HELLO:
        pim4HelloParse(body, length, &hello);
        break;
    case PIM4_TYPE_REGISTER:
        if (pim4RegisterParse(body, length, &reg) == PIM4_MSG_OK && reg.innerLength != 0)
            (void)ipChecksum(reg.inner, reg.innerLength);
        break;
    case PIM4_TYPE_REGISTER_STOP:
        pim4RegisterStopParse(body, length, &stop);
        break;
    case PIM4_TYPE_JOIN_PRUNE:
        pim4JoinPruneParse(body, length, &jp, &jpWalk);
        break;
    case PIM4_TYPE_BOOTSTRAP:
        pim4BootstrapHeaderParse(body, length, &bsm);
        pim4BootstrapParse(body, length, &bsm, &bsmWalk);
        break;
    case PIM4_TYPE_ASSERT:
        pim4AssertParse(body, length, &assert);
        break;
    case PIM4_TYPE_GRAFT:
    case PIM4_TYPE_GRAFT_ACK:
        pim4GraftParse(body, length, &jp, &jpWalk);
        break;
    case PIM4_TYPE_C_RP_ADV:
        pim4CRPAdvParse(body, length, &adv, nullptr, pimFuzzPrefix_f);
        break;
    default:
        pim4StateRefreshParse(body, length, &refresh);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 0xFFFF)
        return 0;
    const bool fixChecksum = (data[0] & 1) != 0;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    std::unique_ptr<uint8_t[]> msg = fuzzBytesCopy(data + 1, length);
    if (fixChecksum && length >= PIM4_HDR_LEN) {
        ipPut16(msg.get() + 2, 0);
        ipPut16(msg.get() + 2, ipChecksum(msg.get(), length));
    }
    uint32_t type = 0;
    const uint8_t *body = nullptr;
    uint32_t bodyLength = 0;
    if (pim4HdrParse(msg.get(), length, &type, &body, &bodyLength) != PIM4_MSG_OK)
        return 0;
    // The body again in a copy of exactly its own size.
    std::unique_ptr<uint8_t[]> exact = fuzzBytesCopy(body, bodyLength);
    pimFuzzBody_f(type, exact.get(), bodyLength);
    return 0;
}
