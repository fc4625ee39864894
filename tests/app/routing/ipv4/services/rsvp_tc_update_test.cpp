// Traffic control on state made directly: what a reservation holds on its
// interface across changes of the interface's RSVP setting, the flags of a
// merged reservation, an FF reservation whose filters change, and the
// blockade's check and lifetime.
#include <gtest/gtest.h>

#include <memory>

#include "ipgbytes.h"
#include "rsvp_tc_state.h"

namespace {

class rsvpTcUpdateTest : public rsvpTcTest {};

// A second session keeps 1 Mbit/s on the interface, so a release of more
// than the first session holds shows instead of stopping at zero.
TEST_F(rsvpTcUpdateTest, AReservationGivesBackWhatItHeldWhateverChangedMeanwhile)
{
    Enable(VID20);
    rsvpSessionT *other = Session(HOST20, 17, 6000);
    Sender(other, SENDER1, {VID20});
    ASSERT_EQ(rsvpTcUpdate(nullptr, Receiver(other, HOST20, RSVP_STYLE_WF, VID20, 125000)), RSVP_TC_CHANGED);
    rsvpSessionT *session = Session();
    Sender(session, SENDER1, {VID20});
    rsvpResvStateT *resv = Receiver(session, HOST20, RSVP_STYLE_WF, VID20, 125000);
    ASSERT_EQ(rsvpTcUpdate(nullptr, resv), RSVP_TC_CHANGED);
    EXPECT_EQ(Interface(VID20)->reservedBps, 2000000u);
    EXPECT_EQ(Interface(VID20)->reservations, 2u);

    // Not accounted while RSVP is off on the interface: the reservation
    // takes the new flowspec and keeps the bandwidth it holds.
    Enable(VID20, false);
    *resv->flowspec = Flowspec(250000);
    EXPECT_EQ(rsvpTcUpdate(nullptr, resv), RSVP_TC_CHANGED);
    EXPECT_EQ(Rate(Tc(session)->flowspec), 250000.0f);
    EXPECT_EQ(Interface(VID20)->reservedBps, 2000000u);

    Enable(VID20);
    *resv->flowspec = Flowspec(62500);
    EXPECT_EQ(rsvpTcUpdate(nullptr, resv), RSVP_TC_CHANGED);
    EXPECT_EQ(Interface(VID20)->reservedBps, 1500000u);

    rsvpResvStateDelete(resv);
    EXPECT_EQ(Tc(session), nullptr);
    EXPECT_EQ(Interface(VID20)->reservedBps, 1000000u);
    EXPECT_EQ(Interface(VID20)->reservations, 1u);
    EXPECT_EQ(rsvpCounters_g.reservations, 1u);
}

TEST_F(rsvpTcUpdateTest, MergedReservationCarriesItsSendersAndItsNeighboursInItsFlags)
{
    rsvpSessionT *session = Session();
    rsvpPathStateT *first = Sender(session, SENDER1, {VID20, VID30}, 100000);
    Sender(session, SENDER2, {VID20, VID30}, 50000);
    first->policing = 1;
    rsvpResvStateT *small = Receiver(session, HOST20, RSVP_STYLE_WF, VID20, 125000);
    rsvpResvStateT *large = Receiver(session, HOST30, RSVP_STYLE_WF, VID30, 250000);
    ASSERT_EQ(rsvpTcUpdate(nullptr, large), RSVP_TC_CHANGED);
    ASSERT_EQ(rsvpTcUpdate(nullptr, small), RSVP_TC_CHANGED);
    const rsvpTcStateT *onVlan30 = Tc(session, 0);
    const rsvpTcStateT *onVlan20 = Tc(session, 1);
    ASSERT_NE(onVlan20, nullptr);
    ASSERT_EQ(onVlan20->outIfCode, IfCode(VID20));
    EXPECT_EQ(onVlan20->flags, RSVP_TC_FLAG_POLICE | RSVP_TC_FLAG_MERGED | RSVP_TC_FLAG_BIGGER_ELSEWHERE);
    EXPECT_EQ(onVlan30->flags, RSVP_TC_FLAG_POLICE | RSVP_TC_FLAG_MERGED);
    rsvpTokenBucketT sum{};
    ASSERT_EQ(rsvpTokenBucketGet(onVlan20->tspec->body, onVlan20->tspec->length, &sum), 1u);
    EXPECT_EQ(sum.r, 150000.0f);
    // Both feeding senders are due a refresh towards their previous hop.
    EXPECT_EQ(first->resvRefreshNeeded, 1);
}

TEST_F(rsvpTcUpdateTest, AnFfReservationWhoseFilterChangesLeavesNoReservationBehind)
{
    Enable(VID20);
    rsvpSessionT *session = Session();
    Sender(session, SENDER1, {VID20});
    Sender(session, SENDER2, {VID20});
    rsvpResvStateT *resv = Receiver(session, HOST20, RSVP_STYLE_FF, VID20, 125000, {SENDER1});
    ASSERT_EQ(rsvpTcUpdate(nullptr, resv), RSVP_TC_CHANGED);
    rsvpFilterListRemove(resv->filterList, SENDER1, SENDER_PORT);
    rsvpFilterListAdd(resv->filterList, SENDER2, SENDER_PORT);
    EXPECT_EQ(rsvpTcUpdate(nullptr, resv), RSVP_TC_CHANGED);
    EXPECT_EQ(utlListCountGet(session->tcList), 1u);
    EXPECT_EQ(rsvpFilterListHas(Tc(session)->filterList, SENDER2, SENDER_PORT), 1u);
    EXPECT_EQ(Interface(VID20)->reservedBps, 1000000u);
    EXPECT_EQ(rsvpCounters_g.reservations, 1u);
}

// A ResvErr reporting an admission failure for `style`: its previous hop,
// its one flow descriptor of flowspec Qb and the senders given.
class rsvpBlockadeTest : public rsvpTcTest {
protected:
    void TearDown() override
    {
        if (err_ != nullptr && err_->flowDesc[0].filterList != nullptr)
            rsvpFilterListDestroy(err_->flowDesc[0].filterList);
        rsvpTcTest::TearDown();
    }

    const rsvpPacketT *ResvErr(uint8_t style, float qb, std::initializer_list<uint32_t> senders)
    {
        if (err_ == nullptr) {
            err_ = std::make_unique<rsvpPacketT>();
            err_->flowDesc[0].filterList = rsvpFilterListCreate();
        }
        styleBody_[3] = style;
        ipPut32(hopBody_, HOST10);
        qb_ = Flowspec(qb);
        err_->messageType = RSVP_MSG_RESV_ERR;
        err_->style = {styleBody_, sizeof styleBody_};
        err_->hop = {hopBody_, sizeof hopBody_};
        err_->flowDescCount = 1;
        err_->flowDesc[0].flowspec = {qb_.body, qb_.length};
        rsvpFilterListClear(err_->flowDesc[0].filterList);
        for (uint32_t sender : senders)
            rsvpFilterListAdd(err_->flowDesc[0].filterList, sender, SENDER_PORT);
        return err_.get();
    }

    static rsvpTcStateT *Reservation(rsvpSessionT *session, uint8_t style, float r)
    {
        rsvpTcStateT *tc = rsvpTcStateCreate(session, IfCode(VID20), style);
        *tc->flowspec = Flowspec(r);
        return tc;
    }

private:
    std::unique_ptr<rsvpPacketT> err_;
    uint8_t styleBody_[4] = {};
    uint8_t hopBody_[8] = {};
    rsvpFlowspecT qb_{};
};

// Equal to Qb or larger, or incomparable, is held back; strictly less
// than Qb goes through. FF and SE are by sender, WF by previous hop.
TEST_F(rsvpBlockadeTest, AReservationIsBlockadedUnlessQbStrictlyCoversIt)
{
    rsvpSessionT *session = Session();
    rsvpPathStateT *first = Sender(session, SENDER1, {VID20});
    rsvpPathStateT *second = Sender(session, SENDER2, {VID20});
    rsvpBlockadeUpdate(session, ResvErr(RSVP_STYLE_FF, 250000, {SENDER1}));
    struct caseT {
        const char *name;
        uint8_t style;
        float r;
        const rsvpPathStateT *path;
        uint32_t blockaded;
    };
    const caseT cases[] = {
        {"equal to Qb", RSVP_STYLE_FF, 250000, first, 1},
        {"above Qb", RSVP_STYLE_FF, 500000, first, 1},
        {"below Qb", RSVP_STYLE_FF, 125000, first, 0},
        {"another sender", RSVP_STYLE_FF, 500000, second, 0},
        {"another style", RSVP_STYLE_SE, 500000, first, 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(rsvpBlockadeCheck(Reservation(session, c.style, c.r), c.path, c.style), c.blockaded) << c.name;

    // WF: the one blockade of the previous hop covers every sender behind it.
    rsvpBlockadeUpdate(session, ResvErr(RSVP_STYLE_WF, 250000, {}));
    second->prevHopAddress = HOST10;
    EXPECT_EQ(rsvpBlockadeCheck(Reservation(session, RSVP_STYLE_WF, 250000), second, RSVP_STYLE_WF), 1u);
    second->prevHopAddress = HOST30;
    EXPECT_EQ(rsvpBlockadeCheck(Reservation(session, RSVP_STYLE_WF, 250000), second, RSVP_STYLE_WF), 0u);
}

// 3 R from the first failure: a later ResvErr changes Qb but not the end.
TEST_F(rsvpBlockadeTest, ABlockadeLastsThreeRefreshPeriodsFromTheFirstFailure)
{
    rsvpSessionT *session = Session();
    rsvpPathStateT *path = Sender(session, SENDER1, {VID20});
    rsvpBlockadeUpdate(session, ResvErr(RSVP_STYLE_FF, 250000, {SENDER1}));
    Seconds(60);
    rsvpBlockadeUpdate(session, ResvErr(RSVP_STYLE_FF, 500000, {SENDER1}));
    EXPECT_EQ(utlListCountGet(session->blockadeList), 1u);
    EXPECT_EQ(rsvpBlockadeCheck(Reservation(session, RSVP_STYLE_FF, 250000), path, RSVP_STYLE_FF), 0u);
    Tenths(299);
    EXPECT_EQ(utlListCountGet(session->blockadeList), 1u);
    Tenths(2);
    EXPECT_EQ(utlListCountGet(session->blockadeList), 0u);
    EXPECT_EQ(rsvpBlockadeCheck(Reservation(session, RSVP_STYLE_FF, 500000), path, RSVP_STYLE_FF), 0u);
}

}  // namespace
