// The API objects: client slot n sits at table slot 52 + n of the version-2
// server object, and the version-1 object's message block is shorter.
#include <gtest/gtest.h>

#include "svr_api.h"
#include "svr_communication.h"
#include "svr_event.h"

namespace {

using slotT = void (*)();

slotT slotOf(const void *table, size_t slot) { return static_cast<const slotT *>(table)[slot]; }
template <typename F> slotT as(F function) { return reinterpret_cast<slotT>(function); }

}  // namespace

TEST(SvrApi, SlotsHoldTheirOperations)
{
    struct caseT {
        const void *table;
        size_t slot;
        slotT operation;
    };
    const caseT cases[] = {
        {&svrApiV2_g, 0, as(SvrTransactionRegisterOneWay)},
        {&svrApiV2_g, 19, as(SvrServerMsgSend)},
        {&svrApiV2_g, 30, as(MsgAddOsObject)},
        {&svrApiV2_g, 45, as(MsgRemoveStructure)},
        {&svrApiV2_g, 49, as(SemaphoreEventCreate)},
        {&svrApiV2_g, 51, as(SvrThreadLastOsErrorGet)},
        {&svrApiV2_g, 52 + 0, as(SvrIfaceTransactionStartOneWay)},
        {&svrApiV2_g, 52 + 3, as(SvrIfaceTransactionStop)},
        {&svrApiV2_g, 52 + 6, as(SvrIfaceMsgSend)},
        {&svrApiV2_g, 52 + 8, as(MsgCreate)},
        {&svrApiV2_g, 52 + 33, as(SvrThreadUserValueGet)},
        {&svrApiV2_g, 52 + 42, as(DeviceChannelBufferExchange)},
        {&svrApiV1_g, 30, as(MsgAddStructure)},
        {&svrApiV1_g, 41, as(MsgRemoveStructure)},
        {&svrApiV1_g, 42, as(SvrThreadLastOsErrorGet)},
        {&svrApiV1_g, 43 + 2, as(SvrIfaceTransactionStartTwoWayV1)},
        {&svrApiV1_g, 73, as(SvrThreadUserValueSet)},
    };
    for (const caseT &entry : cases)
        EXPECT_EQ(slotOf(entry.table, entry.slot), entry.operation) << "slot " << entry.slot;

    // Every slot is filled.
    for (size_t slot = 0; slot < 95; ++slot)
        EXPECT_NE(slotOf(&svrApiV2_g, slot), nullptr) << "slot " << slot;
    for (size_t slot = 0; slot < 74; ++slot)
        EXPECT_NE(slotOf(&svrApiV1_g, slot), nullptr) << "slot " << slot;
}
