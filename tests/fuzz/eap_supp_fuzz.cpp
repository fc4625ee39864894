// EAP requests from an authenticator to a port acting as supplicant, on the
// in-process switch with port authentication on and port 2 in role
// supplicant, in ACQUIRED after a Request/Identity. The input's first byte
// sets the password method (bit 0: OTP) and the OTP hash (bit 1: MD5); the
// rest is the received EAPOL frame from its header on, in an allocation of
// its exact size, handed to the port's request handler. Then:
// - at most one frame leaves the port, an EAP Response with the request's
//   identifier whose own length is its body's and at most the longest
//   answer;
// - an OTP answer is sent only for a challenge whose sequence number is 1 to
//   9999 and whose seed is 1 to 16 letters and digits; a Nak proposes the
//   configured method;
// - the machine stays in a state of its own, and every buffer taken but the
//   saved request is given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_bytes.h"
#include "if_table.h"
#include "mono.h"
#include "pa_fixture.h"
#include "pastate_int.h"
#include "pasuppint.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t EAPOL_AT = 18;  // after the tagged Ethernet header
const uint8_t AUTHENTICATOR[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0xaa};

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

bool alnum_f(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class suppFuzzUnitT : public paTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        port_ = PortOf(2);
        require_f(port_ != nullptr);
        ifOperStatusSet(port_->ifIndex, 1);
        std::strcpy(port_->userName, "fuzz");
        std::strcpy(port_->password, "a pass phrase");
        port_->role = PA_ROLE_SUPPLICANT;
        require_f(paSystemAuthControlSet(1) == 1);
    }

    // The frames port 2 sent: their EAPOL bodies.
    std::vector<std::vector<uint8_t>> Bodies()
    {
        std::vector<std::vector<uint8_t>> bodies;
        for (const sentT &s : Sent()) {
            require_f(s.display == 2 && s.frame.size() >= EAPOL_AT + 4);
            const uint8_t *eapol = s.frame.data() + EAPOL_AT;
            const uint32_t length = UtlWireGetU16(eapol + 2);
            require_f(EAPOL_AT + 4 + length <= s.frame.size());
            bodies.emplace_back(eapol + 4, eapol + 4 + length);
        }
        return bodies;
    }

    void Receive(const uint8_t *eapol, uint32_t length, bool identity)
    {
        switchPktT packet{};
        packet.data = const_cast<uint8_t *>(eapol);
        packet.length = static_cast<uint16_t>(length);
        std::memcpy(packet.srcMac, AUTHENTICATOR, 6);
        if (identity)
            paRxReqIdentity(port_->ifIndex, &packet, eapol);
        else
            paRxReqChallenge(port_->ifIndex, &packet, eapol);
    }

    void Run(const uint8_t *data, size_t size)
    {
        port_->passwordMethod = (data[0] & 1) != 0 ? PA_METHOD_OTP : PA_METHOD_STANDARD;
        port_->otpHash = (data[0] & 2) != 0 ? PA_OTP_MD5 : PA_OTP_MD4;
        const uint8_t identity[] = {1, 0, 0, 5, 1, 0x42, 0, 5, USER_EAP_TYPE_IDENTITY};
        Receive(identity, sizeof identity, true);
        require_f(port_->suppPaeState == PA_SUPP_PAE_ACQUIRED);
        Bodies();

        const size_t length = size - 1 < 1600 ? size - 1 : 1600;
        const std::unique_ptr<uint8_t[]> frame = fuzzBytesCopy(data + 1, length);
        const bool heldBefore = port_->suppRequest != nullptr;
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        Receive(frame.get(), static_cast<uint32_t>(length), false);
        require_f(port_->suppPaeState >= PA_SUPP_PAE_DISCONNECTED && port_->suppPaeState <= PA_SUPP_PAE_HELD);
        const auto bodies = Bodies();
        // Nothing it logged is kept from one input to the next.
        Logs();
        const uint32_t taken = port_->suppRequest != nullptr && !heldBefore ? 1 : 0;
        require_f(monoAppBufferFreeCountGet() + taken == freeBefore);
        require_f(bodies.size() <= 1);
        if (bodies.empty())
            return;
        const std::vector<uint8_t> &eap = bodies[0];
        require_f(eap.size() >= PA_EAP_TYPE_HEADER_SIZE && eap.size() <= PA_SUPP_RESPONSE_MAX);
        require_f(eap[0] == PA_EAP_CODE_RESPONSE && eap[1] == frame[5] && UtlWireGetU16(eap.data() + 2) == eap.size());
        const uint8_t type = eap[4];
        const uint8_t *request = frame.get() + 4;
        if (type == USER_EAP_TYPE_NAK) {
            require_f(eap.size() == 6);
            require_f(eap[5] == (port_->passwordMethod == PA_METHOD_OTP ? USER_EAP_TYPE_OTP : USER_EAP_TYPE_MD5));
        } else if (type == USER_EAP_TYPE_OTP) {
            require_f(port_->passwordMethod == PA_METHOD_OTP && request[4] == USER_EAP_TYPE_OTP);
            paOtpChallengeT challenge;
            require_f(paOtpChallengeParse(request + 5, UtlWireGetU16(request + 2) - 5, &challenge) == PA_SUPP_OK);
            const size_t seedLength = std::strlen(challenge.seed);
            require_f(challenge.sequence >= 1 && challenge.sequence <= SKEY_SEQUENCE_MAX);
            require_f(seedLength >= 1 && seedLength <= SKEY_SEED_LENGTH_MAX);
            for (size_t k = 0; k < seedLength; ++k)
                require_f(alnum_f(static_cast<uint8_t>(challenge.seed[k])));
        } else {
            require_f(type == USER_EAP_TYPE_MD5 && port_->passwordMethod == PA_METHOD_STANDARD);
            require_f(request[4] == USER_EAP_TYPE_MD5 && eap[5] == PA_MD5_VALUE_SIZE && eap.size() == 6 + 16 + 4);
        }
    }

private:
    paPortT *port_ = nullptr;
};

suppFuzzUnitT *Start()
{
    static suppFuzzUnitT unit;
    unit.Start();
    return &unit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static suppFuzzUnitT *const unit = Start();
    if (size < 1)
        return 0;
    unit->Run(data, size);
    return 0;
}
