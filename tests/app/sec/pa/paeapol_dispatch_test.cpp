// The hand-off's tables and dispatchers: registration keeps the tables
// packed, and a frame reaches the handler its type, code, EAP type and
// lengths name, or the invalid-frame handler when a length the frame gives
// does not hold, never a handler that would read past what was received.
#include "paeapol_fixture.h"

namespace {

using callsT = std::vector<std::string>;

TEST_F(paeapolTest, RegistrationFillsFromTheFrontKeepsTheFirstHandlersAndRefusesASixth)
{
    const userEapolFrameHandlersT first{10, nullptr, clientT<0>::Start};
    const userEapolFrameHandlersT again{10, nullptr, clientT<1>::Start};
    EXPECT_EQ(userEapolFrameRegister(&first), 1u);
    EXPECT_EQ(userEapolFrameRegister(&again), 1u) << "a key already registered";
    EXPECT_EQ(userEapolFrameTable_g[0].start, clientT<0>::Start);
    for (uint32_t key = 11; key <= 14; ++key) {
        const userEapolFrameHandlersT other{key};
        EXPECT_EQ(userEapolFrameRegister(&other), 1u);
    }
    const userEapolFrameHandlersT sixth{15, nullptr, clientT<2>::Start};
    EXPECT_EQ(userEapolFrameRegister(&sixth), 0u);
    for (const userEapolFrameHandlersT &entry : userEapolFrameTable_g)
        EXPECT_NE(entry.key, 15u);
    const userEapolFrameHandlersT none{0};
    EXPECT_EQ(userEapolFrameRegister(&none), 0u) << "key 0 marks a free entry";

    // The last entry of the full table goes: it is free again.
    EXPECT_EQ(userEapolFrameDeregister(14), 1u);
    EXPECT_EQ(userEapolFrameTable_g[4].key, 0u);
    EXPECT_EQ(userEapolFrameRegister(&sixth), 1u);
    EXPECT_EQ(userEapolFrameTable_g[4].key, 15u);
}

TEST_F(paeapolTest, DeregisteringClosesTheGapInOrder)
{
    for (uint32_t key : KEYS) {
        const userEapolBackendHandlersT entry{key};
        ASSERT_EQ(userEapolBackendRegister(&entry), 1u);
    }
    EXPECT_EQ(userEapolBackendDeregister(999), 1u) << "an unknown key";
    EXPECT_EQ(userEapolBackendTable_g[2].key, KEYS[2]);
    EXPECT_EQ(userEapolBackendDeregister(KEYS[0]), 1u);
    EXPECT_EQ(userEapolBackendTable_g[0].key, KEYS[1]);
    EXPECT_EQ(userEapolBackendTable_g[1].key, KEYS[2]);
    EXPECT_EQ(userEapolBackendTable_g[2].key, 0u);
}

TEST_F(paeapolTest, ARequestEntryNeverTakesANakHandler)
{
    const userEapolTypeHandlersT entry{KEYS[0], nullptr, nullptr, clientT<0>::Nak};
    ASSERT_EQ(userEapolRequestRegister(&entry), 1u);
    EXPECT_EQ(userEapolRequestTable_g[0].nak, nullptr);
}

TEST_F(paeapolTest, EachFrameReachesTheHandlerItsTypeCodeAndLengthsName)
{
    clientT<0>::Register(KEYS[0]);
    struct caseT {
        const char *name;
        bytesT frame;
        const char *handler;  // nullptr: none runs
    };
    const auto eap = [](uint8_t code, uint8_t type, uint32_t size) { return Eapol(0, Eap(code, type, size)); };
    const caseT cases[] = {
        {"Start", Eapol(1, {}), "start"},
        {"Start with a body of 2", Eapol(1, {0, 0}), "invalid"},
        {"Logoff", Eapol(2, {}), "logoff"},
        {"Key of 44", Eapol(3, bytesT(44)), "invalid"},
        {"Key of 45", Eapol(3, bytesT(45)), "key"},
        {"Key of 1515", Eapol(3, bytesT(1515)), "key"},
        {"ASF-Alert without a body", Eapol(4, {}), "invalid"},
        {"ASF-Alert of 1", Eapol(4, {1}), "asf"},
        {"type 5", Eapol(5, {}), "other"},
        {"type 255 with a body", Eapol(255, {1, 2, 3}), "other"},
        {"Success", eap(3, 0, 4), "success"},
        {"Failure", eap(4, 0, 4), "failure"},
        {"Success of 5", eap(3, 0, 5), "invalid"},
        {"code 9", eap(9, 0, 4), nullptr},
        {"Response/Identity of 5", eap(2, 1, 5), "identity"},
        {"Request/Identity with text", eap(1, 1, 12), "identity"},
        {"Request/Notification", eap(1, 2, 8), "notification"},
        {"Request/Nak", eap(1, 3, 6), nullptr},
        {"Response/Nak of 6", eap(2, 3, 6), "nak"},
        {"Response/Nak of 7", eap(2, 3, 7), "invalid"},
        {"Request/MD5 of 7", eap(1, 4, 7), "invalid"},
        {"Request/MD5 of 8", eap(1, 4, 8), "md5"},
        {"Response/MD5 of 21", eap(2, 4, 21), "invalid"},
        {"Response/MD5 of 22", eap(2, 4, 22), "md5"},
        {"Request/OTP of 6", eap(1, 5, 6), "otp"},
        {"Response/OTP of 10", eap(2, 5, 10), "invalid"},
        {"Response/GTC of 6", eap(2, 6, 6), "gtc"},
        {"Request/EAP-TLS", eap(1, 13, 6), "tls"},
        {"Response/TTLS", eap(2, 21, 30), "tls"},
        {"Response/PEAP of 5", eap(2, 25, 5), "invalid"},
        // A Request of another method type goes to the TLS-family handler,
        // a Response of one to none.
        {"Request of type 26", eap(1, 26, 5), "tls"},
        {"Request of type 254", eap(1, 254, 40), "tls"},
        {"Request of type 0", eap(1, 0, 5), nullptr},
        {"Response of type 99", eap(2, 99, 10), nullptr},
        {"a Request without a type", eap(1, 0, 4), "invalid"},
        {"an EAP length below the body", Eapol(0, Eap(2, 1, 10, 8)), nullptr},
        // What the frame claims beyond what it holds.
        {"an EAP length beyond the body", Eapol(0, Eap(2, 4, 22, 60)), "invalid"},
        {"an EAP packet without its header", Eapol(0, {2, 9}), "invalid"},
        {"a body beyond the frame", Eapol(0, Eap(2, 4, 22), 400), "invalid"},
        {"a Key body beyond the frame", Eapol(3, bytesT(45), 1515), "invalid"},
        {"a Start with a body beyond the frame", Eapol(1, {}, 2), "invalid"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        // What lies past the frame in its buffer would make any overread look sound.
        const callsT calls = Dispatch(c.frame, -1, 0x5A);
        EXPECT_EQ(calls, c.handler != nullptr ? callsT{std::string("0 ") + c.handler + " 7"} : callsT{});
    }
    EXPECT_EQ(Dispatch({1, 1, 0}), callsT{}) << "shorter than the EAPOL header";
    EXPECT_EQ(Dispatch({}), callsT{});
}

TEST_F(paeapolTest, EveryClientIsCalledInTableOrderButAFailedResultStopsAtTheFirst)
{
    clientT<0>::Register(KEYS[0]);
    clientT<1>::Register(KEYS[1]);
    EXPECT_EQ(Dispatch(Eapol(1, {})), (callsT{"0 start 7", "1 start 7"}));
    // Each client hears of an EAP packet once, whether it leaves it to the
    // dispatchers or registers them as its own handlers.
    EXPECT_EQ(Dispatch(Eapol(0, Eap(2, 4, 22))), (callsT{"0 md5 7", "1 md5 7"}));
    EXPECT_EQ(Dispatch(Eapol(0, Eap(4, 0, 4))), (callsT{"0 failure 7", "1 failure 7"}));
    userEapolFrameTable_g[1].eapPacket = userEapolEapDispatch;
    userEapolCodeTable_g[0].response = userEapolResponseDispatch;
    EXPECT_EQ(Dispatch(Eapol(0, Eap(2, 1, 5))), (callsT{"0 identity 7", "1 identity 7"}));
    EXPECT_EQ(Dispatch(Eapol(0, Eap(3, 0, 5))), (callsT{"0 invalid 7"}));
    EXPECT_EQ(Dispatch(Eapol(0, Eap(2, 4, 60, 90))), (callsT{"0 invalid 7"}));
    // A body beyond the frame is invalid for every client.
    EXPECT_EQ(Dispatch(Eapol(3, bytesT(50), 60)), (callsT{"0 invalid 7", "1 invalid 7"}));
}

TEST_F(paeapolTest, AClientsOwnHandlersReplaceTheDispatchers)
{
    clientT<0>::Register(KEYS[0], true);
    EXPECT_EQ(Dispatch(Eapol(0, Eap(2, 4, 22))), (callsT{"0 eap 7"}));
    EXPECT_EQ(Dispatch(Eapol(0, Eap(2, 4, 22), 900)), (callsT{"0 invalid 7"})) << "checked before its own handler";
    userEapolTablesInit();
    const userEapolFrameHandlersT frame{KEYS[0], userEapolEapDispatch, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, clientT<0>::Invalid};
    const userEapolCodeHandlersT code{KEYS[0], clientT<0>::Request, userEapolResponseDispatch};
    const userEapolTypeHandlersT type{KEYS[0], clientT<0>::Identity};
    ASSERT_EQ(userEapolFrameRegister(&frame), 1u);
    ASSERT_EQ(userEapolCodeRegister(&code), 1u);
    ASSERT_EQ(userEapolResponseRegister(&type), 1u);
    EXPECT_EQ(Dispatch(Eapol(0, Eap(1, 1, 5))), (callsT{"0 request 7"}));
    EXPECT_EQ(Dispatch(Eapol(0, Eap(2, 1, 5))), (callsT{"0 identity 7"}));
}

TEST_F(paeapolTest, BackendAnswersGoByCodeAndMalformedOnesAreCountedAndDropped)
{
    clientT<0>::Register(KEYS[0]);
    clientT<1>::Register(KEYS[1]);
    const uint8_t mac[6] = {2, 0, 0, 0, 0, 1};
    const uint8_t state[3] = {7, 7, 7};
    utlQueueT tunnels;
    utlQueueInitNoLock(&tunnels);
    struct caseT {
        const char *name;
        bytesT eap;       // empty: none
        uint32_t length;  // what RADIUS says it joined
        uint32_t stateLength;
        std::vector<std::string> calls;
        uint32_t dropped;
    };
    const bytesT challenge = Eap(1, 4, 22);
    const caseT cases[] = {
        {"a challenge with its State", challenge, 22, 3, {"0 challenge", "1 challenge"}, 0},
        {"a success", Eap(3, 0, 4), 4, 0, {"0 success", "1 success"}, 0},
        {"a success of 6", Eap(3, 0, 6), 6, 0, {}, 0},
        {"a failure without EAP", {}, 0, 0, {"0 failure", "1 failure"}, 0},
        {"a failure", Eap(4, 0, 4), 4, 0, {"0 failure", "1 failure"}, 0},
        {"a failure of 8", Eap(4, 0, 8), 8, 0, {}, 0},
        {"a Response from the server", Eap(2, 1, 6), 6, 0, {}, 0},
        // What RADIUS joined does not hold together, or does not fit a frame.
        {"an EAP length beyond what was joined", Eap(1, 4, 22, 300), 22, 0, {}, 1},
        {"an EAP length below what was joined", Eap(1, 4, 22, 10), 22, 0, {}, 1},
        {"a packet too short for its header", {1, 2, 0}, 3, 0, {}, 1},
        {"a packet longer than a frame carries", Eap(1, 4, 1516), 1516, 0, {}, 1},
        {"a State longer than an attribute", challenge, 22, 254, {}, 1},
    };
    std::vector<uint8_t> longState(300, 1);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        backend_.clear();
        const uint32_t before = userEapolDropCounts_g.backendMalformed;
        const uint8_t *stateBytes = c.stateLength == 3 ? state : c.stateLength > 0 ? longState.data() : nullptr;
        userEapolBackendDispatch(0x55, mac, c.eap.empty() ? nullptr : c.eap.data(), c.length, stateBytes,
                                 c.stateLength, &tunnels);
        std::vector<std::string> calls;
        for (const paeapolBackendCallT &call : backend_) {
            calls.push_back(call.what);
            EXPECT_EQ(call.context, 0x55u);
            EXPECT_EQ(call.eap, c.eap);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(userEapolDropCounts_g.backendMalformed - before, c.dropped);
    }
    backend_.clear();
    userEapolBackendDispatch(1, mac, challenge.data(), 22, state, 3, nullptr);
    ASSERT_EQ(backend_.size(), 2u);
    EXPECT_EQ(backend_[0].state, bytesT(state, state + 3));
    backend_.clear();
    userEapolBackendDispatch(1, mac, Eap(3, 0, 4).data(), 4, nullptr, 0, &tunnels);
    ASSERT_EQ(backend_.size(), 2u);
    EXPECT_EQ(backend_[1].tunnels, &tunnels);
    backend_.clear();
    userEapolBackendNotify(0x66, mac);
    ASSERT_EQ(backend_.size(), 2u);
    EXPECT_EQ(backend_[1].what, "1 notify");
    EXPECT_EQ(backend_[1].context, 0x66u);
}

}  // namespace
