// What the processing tests share: a sender h1 on vlan10 (198.18.90.2,
// port 4000) and a receiver h2 on vlan20 (198.18.91.2) of the session
// 198.18.91.2/UDP/5000, the messages they send, and looks at the state.
#pragma once

#include "rsvp_fixture.h"

class rsvpProcTest : public rsvpTest {
protected:
    static constexpr uint8_t UDP = 17;
    static constexpr uint16_t PORT = 5000;
    static constexpr uint16_t SENDER_PORT = 4000;

    // A Path of h1 for the session (R 30 s), as it arrives on vlan10.
    static rsvpTestMsg Path(const rsvpTestBucketT &tspec = {}, uint16_t port = PORT, uint32_t sender = HOST10,
                            uint16_t senderPort = SENDER_PORT)
    {
        return rsvpTestPath(HOST20, UDP, port, sender, senderPort, sender, 0x00010000, tspec);
    }
    static void PathArrives(const rsvpTestMsg &path, uint32_t sender = HOST10, uint32_t vid = VID10,
                            uint8_t ttl = 63)
    {
        Receive(path.Datagram(sender, HOST20, ttl), vid);
    }
    // A Resv of h2 (next hop h2, LIH the router's vlan20 code), flow
    // descriptors to be appended, and its arrival on vlan20.
    static rsvpTestMsg Resv(uint8_t style, uint32_t lih = IfCode(VID20), uint16_t port = PORT,
                            uint32_t nextHop = HOST20)
    {
        return rsvpTestResv(HOST20, UDP, port, nextHop, lih, style);
    }
    static void ResvArrives(const rsvpTestMsg &resv, uint32_t from = HOST20, uint32_t to = OWN20,
                            uint32_t vid = VID20)
    {
        Receive(resv.Datagram(from, to, 63, false), vid);
    }
    static rsvpTestBucketT Rate(float r)
    {
        rsvpTestBucketT bucket;
        bucket.r = r;
        return bucket;
    }

    static rsvpSessionT *Session(uint16_t port = PORT, uint32_t destination = HOST20)
    {
        return rsvpSessionFind(destination, UDP, port);
    }
    static uint32_t Count(utlListT list) { return list != nullptr ? utlListCountGet(list) : 0; }
    template <typename T>
    static T *First(utlListT list)
    {
        utlListIterT it;
        if (list == nullptr || utlListIterInit(&it, list) != 0 || !utlListIterValid(&it))
            return nullptr;
        return reinterpret_cast<T *>(utlListIterNext(&it));
    }
    static rsvpPathStateT *FirstPath(uint16_t port = PORT)
    {
        const rsvpSessionT *session = Session(port);
        return session != nullptr ? First<rsvpPathStateT>(session->pathList) : nullptr;
    }
    static rsvpTcStateT *FirstTc(uint16_t port = PORT)
    {
        const rsvpSessionT *session = Session(port);
        return session != nullptr ? First<rsvpTcStateT>(session->tcList) : nullptr;
    }
};
