// A bootstrap message's group entries into the incoming RP set: the
// fragments of one message (one tag) gather there until each prefix has
// all the RPs its RP count announces.
#include "pim4bsr.h"
#include "pim4bsrint.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

// Bytes of a group entry and of an RP in it, and where the entries start.
constexpr uint32_t PIM4_BSM_GROUP_ENTRY_LEN = 12;
constexpr uint32_t PIM4_BSM_RP_ENTRY_LEN = 10;
constexpr uint32_t PIM4_BSM_HEADER_LEN = 10;

struct pim4BsmStoreT {
    pim4BsrT *bsr;
    pim4InterfaceT *pimInt;
    pim4NewRPSetGroupT *entry;  // of the group entry being read
    uint32_t offset;            // body offset of the entry being read
    uint32_t rpsLeft;           // RPs of that group entry not read yet
    uint32_t dropped;           // a bad entry was counted
};

const char *pim4BsmName_f()
{
    return pim4MsgTypeName(PIM4_TYPE_BOOTSTRAP);
}

const char *pim4BsmIntName_f(const pim4InterfaceT *pimInt)
{
    return pimInt != nullptr ? pim4IntName(pimInt) : "";
}

uint32_t pim4BsmGroupStore_f(void *context, const pim4BsmGroupT *group)
{
    auto *store = static_cast<pim4BsmStoreT *>(context);
    store->offset += PIM4_BSM_GROUP_ENTRY_LEN;
    store->rpsLeft = group->fragmentRpCount;
    const uint32_t mask = pim4MaskFromLength(group->group.maskLength);
    pim4NewRPSetGroupT *entry = pim4NewRPSetGroupFind(group->group.group, mask);
    if (entry == nullptr) {
        entry = pim4NewRPSetGroupAdd(store->bsr, group->group.group, mask, group->rpCount);
        store->entry = entry;
        // No record: the message is abandoned without further counting.
        return entry == nullptr ? 1 : 0;
    }
    store->entry = entry;
    if (entry->expectedRpCount == group->rpCount)
        return 0;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 RP count changed: last=%u this=%u.\r\n", entry->expectedRpCount,
              group->rpCount);
    pim4Log(PIM4_LOG_PACKET_TEXT, pim4BsmName_f(), "RP count has changed", pim4BsmIntName_f(store->pimInt));
    pim4BsrPacketDrop(store->pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_INVALID);
    store->dropped = 1;
    return 1;
}

uint32_t pim4BsmRpStore_f(void *context, const pim4BsmGroupT *, const pim4BsmRpT *bsmRp)
{
    auto *store = static_cast<pim4BsmStoreT *>(context);
    store->offset += PIM4_BSM_RP_ENTRY_LEN;
    --store->rpsLeft;
    pim4NewRPSetGroupT *entry = store->entry;
    pim4RPSetRPT *rp = pim4RPSetRPFind(&entry->rpList, bsmRp->rp);
    if (rp == nullptr) {
        rp = pim4RPSetRPAdd(&entry->rpList, entry, bsmRp->rp);
        if (rp == nullptr)
            return 1;
        ++entry->receivedRpCount;
    }
    rp->holdtime = bsmRp->holdtime;
    rp->priority = bsmRp->priority;
    return 0;
}

// The entry the walk stopped at was short or badly encoded.
void pim4BsmEntryDrop_f(const pim4BsmStoreT *store, pim4MsgStatusT status, const uint8_t *body, uint32_t length)
{
    const char *name = pim4BsmName_f();
    const char *intName = pim4BsmIntName_f(store->pimInt);
    const uint32_t encoding = pim4BsrEncodingByte(body, length, store->offset);
    if (status == PIM4_MSG_SHORT) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 no enough data length (pim4StoreBSM 1)\r\n");
        pim4Log(PIM4_LOG_TOO_SHORT, name, intName);
        pim4BsrPacketDrop(store->pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_TOO_SHORT);
    } else if (store->rpsLeft > 0) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 stop Bootstrap processing Bad RP address encoding\r\n");
        pim4Log(PIM4_LOG_BAD_RP, name, encoding, intName);
        pim4BsrPacketDrop(store->pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_GROUP_ENCODING);
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 stop Bootstrap processing Bad Group address encoding\r\n");
        pim4Log(PIM4_LOG_BAD_GROUP, name, encoding, intName);
        pim4BsrPacketDrop(store->pimInt, PIM4_TYPE_BOOTSTRAP, PIM4_TRAP_GROUP_ENCODING);
    }
}

}  // namespace

uint32_t pim4StoreBSM(pim4BsrT *bsr, const uint8_t *body, uint32_t length, pim4InterfaceT *pimInt)
{
    if (pimInt != nullptr && pimInt->mode == PIM4_MODE_DENSE)
        return 0;
    pim4BsmHeaderT header{};
    if (pim4BootstrapHeaderParse(body, length, &header) != PIM4_MSG_OK)
        return 1;
    pim4Trace(PIM4_DEBUG_BSR, "The fragment tag is %u\r\n", header.fragmentTag);
    // Another message: the fragments of the last one are given up.
    if (header.fragmentTag != bsr->fragmentTag) {
        pim4NewRPSetClear(bsr);
        bsr->fragmentTag = header.fragmentTag;
    }
    pim4BsmStoreT store{bsr, pimInt, nullptr, PIM4_BSM_HEADER_LEN, 0, 0};
    const pim4BsmWalkT walk{&store, pim4BsmGroupStore_f, pim4BsmRpStore_f};
    const pim4MsgStatusT status = pim4BootstrapParse(body, length, &header, &walk);
    if (status == PIM4_MSG_OK)
        return 0;
    if (status != PIM4_MSG_STOPPED)
        pim4BsmEntryDrop_f(&store, status, body, length);
    return 1;
}
