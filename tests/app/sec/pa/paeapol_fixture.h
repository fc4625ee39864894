// The EAPOL hand-off on the in-process switch, with recording clients: each
// client's handlers append "<client> <handler> <ifIndex>" to calls_, and its
// backend handlers what they were given.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "mono.h"
#include "paeapol.h"
#include "switch_fixture.h"

using bytesT = std::vector<uint8_t>;

struct paeapolBackendCallT {
    std::string what;  // "<client> challenge", "<client> success", ...
    uintptr_t context;
    bytesT eap;        // from the packet's own length field
    bytesT state;
    const utlQueueT *tunnels;
};

class paeapolTest : public switchFixture {
protected:
    static constexpr uint32_t KEYS[3] = {118, 200, 201};

    void SetUp() override
    {
        switchFixture::SetUp();
        userEapolTablesInit();
        calls_.clear();
        backend_.clear();
    }
    void TearDown() override
    {
        userEapolTablesInit();
        switchFixture::TearDown();
    }

    static void Call(uint32_t client, const char *handler, uint32_t ifIndex)
    {
        calls_.push_back(std::to_string(client) + " " + handler + " " + std::to_string(ifIndex));
    }

    template <uint32_t C>
    struct clientT {
        static void Eap(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "eap", i); }
        static void Start(uint32_t i, switchPktT *p, const uint8_t *)
        {
            Call(C, "start", i);
            lastSource_.assign(p->srcMac, p->srcMac + 6);
            lastPriority_ = p->txClass;
        }
        static void Logoff(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "logoff", i); }
        static void Key(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "key", i); }
        static void Asf(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "asf", i); }
        static void Other(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "other", i); }
        static void Invalid(uint32_t i, switchPktT *) { Call(C, "invalid", i); }
        static void Request(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "request", i); }
        static void Response(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "response", i); }
        static void Success(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "success", i); }
        static void Failure(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "failure", i); }
        static void Identity(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "identity", i); }
        static void Notification(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "notification", i); }
        static void Nak(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "nak", i); }
        static void Md5(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "md5", i); }
        static void Otp(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "otp", i); }
        static void Gtc(uint32_t i, switchPktT *, const uint8_t *) { Call(C, "gtc", i); }
        static void Tls(uint32_t i, switchPktT *, const uint8_t *eapol, const uint8_t *eap)
        {
            Call(C, eap == eapol + 4 ? "tls" : "tls-misplaced", i);
        }
        static void Backend(const char *what, uintptr_t context, const uint8_t *eap, const uint8_t *state,
                            uint32_t stateLength, const utlQueueT *tunnels)
        {
            paeapolBackendCallT call{std::to_string(C) + " " + what, context, {}, {}, tunnels};
            if (eap != nullptr)
                call.eap.assign(eap, eap + (eap[2] << 8 | eap[3]));
            if (state != nullptr)
                call.state.assign(state, state + stateLength);
            backend_.push_back(call);
        }
        static void Challenge(uintptr_t c, const uint8_t *, const uint8_t *eap, const uint8_t *s, uint32_t n)
        {
            Backend("challenge", c, eap, s, n, nullptr);
        }
        static void Accepted(uintptr_t c, const uint8_t *, const uint8_t *eap, const utlQueueT *t)
        {
            Backend("success", c, eap, nullptr, 0, t);
        }
        static void Rejected(uintptr_t c, const uint8_t *, const uint8_t *eap)
        {
            Backend("failure", c, eap, nullptr, 0, nullptr);
        }
        static void Notify(uintptr_t c, const uint8_t *) { Backend("notify", c, nullptr, nullptr, 0, nullptr); }

        // Registers the client in every table; `own` gives it its own
        // EAP-packet, Request and Response handlers instead of the dispatchers.
        static void Register(uint32_t key, bool own = false)
        {
            const userEapolFrameHandlersT frame{key, own ? Eap : nullptr, Start, Logoff, Key, Asf, Other, Invalid};
            const userEapolCodeHandlersT code{key, own ? Request : nullptr, own ? Response : nullptr, Success,
                                              Failure};
            const userEapolTypeHandlersT type{key, Identity, Notification, Nak, Md5, Otp, Gtc, Tls};
            const userEapolBackendHandlersT backend{key, Challenge, Accepted, Rejected, nullptr, nullptr, Notify};
            ASSERT_EQ(userEapolFrameRegister(&frame), 1u);
            ASSERT_EQ(userEapolCodeRegister(&code), 1u);
            ASSERT_EQ(userEapolRequestRegister(&type), 1u);
            ASSERT_EQ(userEapolResponseRegister(&type), 1u);
            ASSERT_EQ(userEapolBackendRegister(&backend), 1u);
        }
    };

    // A copy as the receive routines hand over: `bytes` from the EAPOL
    // header on, of which `received` count; the bytes after them in the
    // buffer hold `tail` (what a read past the frame would find).
    static switchPktT *Copy(const bytesT &bytes, uint32_t received, uint8_t tail = 0)
    {
        auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
        packet->data = reinterpret_cast<uint8_t *>(packet) + 424;
        std::memset(packet->data, tail, 1600);
        std::memcpy(packet->data, bytes.data(), bytes.size() < received ? bytes.size() : received);
        packet->length = static_cast<uint16_t>(received);
        packet->totalLength = received;
        return packet;
    }
    // Dispatches the bytes as received on interface 7, all of them counted
    // (or `received` of them).
    static std::vector<std::string> Dispatch(const bytesT &bytes, int32_t received = -1, uint8_t tail = 0)
    {
        calls_.clear();
        switchPktT *packet = Copy(bytes, received < 0 ? static_cast<uint32_t>(bytes.size()) : received, tail);
        userEapolFrameDispatch(7, packet, packet->data);
        monoAppBufferFree(packet);
        return calls_;
    }
    // An EAPOL frame body: version 1, the type, the body length field (or the
    // body's size) and the body.
    static bytesT Eapol(uint8_t type, const bytesT &body, int32_t lengthField = -1)
    {
        const uint32_t length = lengthField < 0 ? static_cast<uint32_t>(body.size()) : lengthField;
        bytesT frame{1, type, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }
    // An EAP packet: code, identifier 9, length (field as given or the size),
    // then the type (when not 0) and `data` bytes of type data.
    static bytesT Eap(uint8_t code, uint8_t type, uint32_t size, int32_t lengthField = -1)
    {
        const uint32_t length = lengthField < 0 ? size : lengthField;
        bytesT eap(size, 0x5A);
        eap[0] = code;
        eap[1] = 9;
        eap[2] = static_cast<uint8_t>(length >> 8);
        eap[3] = static_cast<uint8_t>(length);
        if (size > 4)
            eap[4] = type;
        return eap;
    }

    static inline std::vector<std::string> calls_;
    static inline std::vector<paeapolBackendCallT> backend_;
    static inline bytesT lastSource_;
    static inline uint32_t lastPriority_ = 0;
};
