// Soft state made directly for the traffic control tests: a session with
// senders routed out of the fixture's interfaces and reservation states
// on them, without the messages that would make them.
#pragma once

#include <initializer_list>

#include "rsvp_fixture.h"

class rsvpTcTest : public rsvpTest {
protected:
    static constexpr uint16_t PORT = 5000;
    static constexpr uint32_t SENDER1 = HOST10;
    static constexpr uint32_t SENDER2 = ipgAddr(198, 18, 90, 3);
    static constexpr uint16_t SENDER_PORT = 4000;

    static rsvpFlowspecT Flowspec(float r)
    {
        rsvpFlowspecT flowspec{};
        const rsvpTokenBucketT bucket{r, 2000, r * 2, 64, 1500};
        rsvpFlowspecBuild(&flowspec, &bucket);
        return flowspec;
    }

    static rsvpSessionT *Session(uint32_t destination = HOST20, uint8_t protocol = 17, uint16_t port = PORT)
    {
        return rsvpSessionCreate(destination, protocol, port);
    }

    // A sender behind vlan10 whose path leaves by the VLANs given.
    static rsvpPathStateT *Sender(rsvpSessionT *session, uint32_t address, std::initializer_list<uint32_t> outVids,
                                  float r = 125000)
    {
        rsvpPathStateT *path = rsvpPathStateCreate(session, address, SENDER_PORT, IfCode(VID10), address, 0);
        for (uint32_t vid : outVids)
            rsvpAddressListAdd(path->outIfList, IfCode(vid));
        const rsvpTokenBucketT bucket{r, 2000, r * 2, 64, 1500};
        rsvpTspecBuild(path->tspec, &bucket);
        return path;
    }

    // A reservation state of next hop `hop` on the VLAN's interface asking
    // for r bytes per second, with the senders given as its filters.
    static rsvpResvStateT *Receiver(rsvpSessionT *session, uint32_t hop, uint8_t style, uint32_t vid, float r,
                                    std::initializer_list<uint32_t> senders = {})
    {
        rsvpResvStateT *resv = rsvpResvStateCreate(session, hop, IfCode(vid), style, IfCode(vid));
        for (uint32_t sender : senders)
            rsvpFilterListAdd(resv->filterList, sender, SENDER_PORT);
        if (resv->flowspec == nullptr)
            resv->flowspec = rsvpFlowspecAlloc();
        *resv->flowspec = Flowspec(r);
        return resv;
    }

    static void Enable(uint32_t vid, bool on = true)
    {
        Interface(vid)->enabled = on ? 1 : 0;
        rsvpInterfaceEnabledRecount();
    }

    static rsvpTcStateT *Tc(rsvpSessionT *session, uint32_t index = 0)
    {
        utlListIterT it{};
        utlListIterInit(&it, session->tcList);
        for (uint32_t i = 0; utlListIterValid(&it); ++i) {
            auto *tc = reinterpret_cast<rsvpTcStateT *>(utlListIterGet(&it));
            if (i == index)
                return tc;
        }
        return nullptr;
    }

    static float Rate(const rsvpFlowspecT *flowspec)
    {
        rsvpTokenBucketT bucket{};
        return rsvpTokenBucketGet(flowspec->body, flowspec->length, &bucket) != 0 ? bucket.r : -1;
    }
};
