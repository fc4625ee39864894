// The receive checks of the dense-only messages, Graft, Graft-Ack and State
// Refresh, from a neighbour on a dense VLAN interface (and one on a sparse
// interface for the wrong-mode cases): each failing check leaves its
// develop trace and counts the message bad (or wrong mode) in its counter
// column, with neither a log message nor a trap.
#include <functional>
#include <string>

#include "cmd_driver.h"
#include "pim4dm.h"
#include "pim4msg.h"
#include "pim_dm_bodies.h"
#include "pim_fixture.h"

namespace {

constexpr uint32_t GROUP_f = 0xEF030303;   // 239.3.3.3
constexpr uint32_t SOURCE_f = 0xC6121E05;  // 198.18.30.5
constexpr uint32_t DEBUG_HANDLE_f = 16;

using bytesT = pimBodyT;

class pimDmRxTest : public pimTest {
protected:
    void SetUp() override
    {
        pimTest::SetUp();
        dense_ = PimVlan(20, PIM4_MODE_DENSE);
        dense_->stateRefreshCapable = 1;
        sparse_ = PimVlan(10, PIM4_MODE_SPARSE);
        ASSERT_NE(Neighbour(dense_, Peer(dense_, 2)), nullptr);
        ASSERT_NE(Neighbour(sparse_, Peer(sparse_, 2)), nullptr);
        Sent();
        LogAll();
        Logs();
    }
    pim4InterfaceT *dense_ = nullptr;
    pim4InterfaceT *sparse_ = nullptr;
};

TEST_F(pimDmRxTest, EachFailedCheckIsTracedAndCountedBadOrWrongModeWithoutLogOrTrap)
{
    struct caseT {
        const char *name;
        uint32_t type;
        bool onSparse;
        bool toAll;  // to 224.0.0.13, else to the interface's address
        std::function<void(bytesT &, uint32_t own)> spoil;
        const char *trace;
        uint32_t array;  // PIM4_CNT_BAD or PIM4_CNT_WRONG; PIM4_CNT_IN: neither
    };
    const auto graft = [](bytesT &body, uint32_t own) { body = pimDmGraftBody(own, SOURCE_f, GROUP_f); };
    const auto refresh = [](bytesT &body, uint32_t own) { body = pimDmRefreshBody(SOURCE_f, GROUP_f, own, 8, 0); };
    const caseT cases[] = {
        {"graft to 224.0.0.13", PIM4_TYPE_GRAFT, false, true, graft, "PIM4 drop Graft dest to 224.0.0.13",
         PIM4_CNT_BAD},
        {"graft of 9 bytes", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body.resize(9); },
         "PIM4 no enough data length (pim4RxGraft 1)", PIM4_CNT_BAD},
        {"graft on sparse", PIM4_TYPE_GRAFT, true, false, graft, "PIM4 drop Graft on Sparse mode interface",
         PIM4_CNT_WRONG},
        {"graft upstream family 2", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[0] = 2; },
         "PIM4 drop Graft Bad Upstream Nbr address encoding", PIM4_CNT_BAD},
        {"graft upstream not this router", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own + 9); }, "PIM4 drop Graft with upstream nbr 198.18.",
         PIM4_CNT_BAD},
        {"graft group of 11 bytes", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body.resize(21); },
         "PIM4 no enough data length (pim4RxGraft 2)", PIM4_CNT_BAD},
        {"graft group encoding", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[11] = 1; },
         "PIM4 stop Graft processing due to Bad Group address encoding", PIM4_CNT_BAD},
        {"graft group /24", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[13] = 24; },
         "PIM4 doesn't support graft msg group mask length=24", PIM4_CNT_BAD},
        {"graft source cut short", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body.resize(29); },
         "PIM4 no enough data length (pim4RxGraft 3)", PIM4_CNT_BAD},
        {"graft source encoding", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[22] = 3; },
         "PIM4 stop Graft processing due to Bad Source address encoding", PIM4_CNT_BAD},
        {"graft source /24", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[25] = 24; },
         "PIM4 encoded source mask length is not 32!", PIM4_CNT_BAD},
        {"graft source with W", PIM4_TYPE_GRAFT, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[24] = PIM4_SRC_FLAG_W; },
         "PIM4 error in graft msg: W or RPT==1", PIM4_CNT_BAD},
        {"graft-ack on sparse", PIM4_TYPE_GRAFT_ACK, true, false, graft,
         "PIM4 drop Graft Ack on Sparse mode interface", PIM4_CNT_WRONG},
        {"graft-ack of 9 bytes", PIM4_TYPE_GRAFT_ACK, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body.resize(9); },
         "PIM4 no enough data length (pim4RxGraftAck 1)", PIM4_CNT_BAD},
        {"graft-ack source with R", PIM4_TYPE_GRAFT_ACK, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own), body[24] = PIM4_SRC_FLAG_R; },
         "PIM4 error in graft ack msg: W or RPT==1", PIM4_CNT_BAD},
        {"graft-ack naming another router only informs", PIM4_TYPE_GRAFT_ACK, false, false,
         [&](bytesT &body, uint32_t own) { graft(body, own + 9); }, "PIM4 info: Graft upstream nbr 198.18.",
         PIM4_CNT_IN},
        {"state refresh to the interface", PIM4_TYPE_STATE_REFRESH, false, false, refresh,
         "PIM4 drop State Refresh dest to 198.18.20.1", PIM4_CNT_BAD},
        {"state refresh of 31 bytes", PIM4_TYPE_STATE_REFRESH, false, true,
         [&](bytesT &body, uint32_t own) { refresh(body, own), body.resize(31); },
         "PIM4 no enough data length (pim4RxStateRefresh 1)", PIM4_CNT_BAD},
        {"state refresh on sparse", PIM4_TYPE_STATE_REFRESH, true, true, refresh,
         "PIM4 drop State Refresh on Sparse mode interface", PIM4_CNT_WRONG},
        {"state refresh group encoding", PIM4_TYPE_STATE_REFRESH, false, true,
         [&](bytesT &body, uint32_t own) { refresh(body, own), body[1] = 1; },
         "PIM4 drop State Refresh Bad Group address encoding", PIM4_CNT_BAD},
        {"state refresh source encoding", PIM4_TYPE_STATE_REFRESH, false, true,
         [&](bytesT &body, uint32_t own) { refresh(body, own), body[8] = 2; },
         "PIM4 drop State Refresh Bad Source address encoding", PIM4_CNT_BAD},
        {"state refresh originator encoding", PIM4_TYPE_STATE_REFRESH, false, true,
         [&](bytesT &body, uint32_t own) { refresh(body, own), body[15] = 1; },
         "PIM4 drop State Refresh Bad Originator address encoding", PIM4_CNT_BAD},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4InterfaceT *pimInt = c.onSparse ? sparse_ : dense_;
        bytesT body;
        c.spoil(body, pimInt->address);
        const uint32_t column = pim4MsgCounterIndex(c.type);
        const uint32_t in = Count(pimInt, PIM4_CNT_IN, column);
        const uint32_t bad = Count(pimInt, PIM4_CNT_BAD, column);
        const uint32_t wrong = Count(pimInt, PIM4_CNT_WRONG, column);
        cmdDriverCollect();
        pim4Global_g.debugFlags = PIM4_DEBUG_DEVELOP;
        pim4Global_g.debugDevelop = 1;
        pim4Global_g.debugHandle = DEBUG_HANDLE_f;
        Receive(pimInt, Peer(pimInt, 2), c.toAll ? PIM4_ALL_PIM_ROUTERS : pimInt->address, Message(c.type, body));
        pim4Global_g.debugHandle = 0;
        const std::string trace = cmdDriverCollect().text(DEBUG_HANDLE_f);
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, column), in + 1);
        EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, column), bad + (c.array == PIM4_CNT_BAD ? 1 : 0));
        EXPECT_EQ(Count(pimInt, PIM4_CNT_WRONG, column), wrong + (c.array == PIM4_CNT_WRONG ? 1 : 0));
        EXPECT_TRUE(Logs().empty());
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(pimDmRxTest, StateRefreshOnAnInterfaceThatCannotTakeItIsCountedBad)
{
    dense_->stateRefreshCapable = 0;
    Receive(dense_, Peer(dense_, 2), PIM4_ALL_PIM_ROUTERS,
            Message(PIM4_TYPE_STATE_REFRESH, pimDmRefreshBody(SOURCE_f, GROUP_f, Peer(dense_, 2), 8, 0)));
    const uint32_t column = pim4MsgCounterIndex(PIM4_TYPE_STATE_REFRESH);
    EXPECT_EQ(Count(dense_, PIM4_CNT_IN, column), 1u);
    EXPECT_EQ(Count(dense_, PIM4_CNT_BAD, column), 1u);
}

}  // namespace
