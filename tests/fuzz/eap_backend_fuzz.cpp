// RADIUS's EAP answers handed to the hand-off's backend dispatcher, with two
// clients registered. The input's first byte gives the State's length (its
// bytes are the last of the input, as many as there are), the second byte's
// bit 0 whether an EAP packet is handed over at all and bit 1 whether a
// tunnel list goes with it; the bytes between are the EAP packet (the
// EAP-Message values joined), in an allocation of their exact size so that
// a read past them is a read past the allocation. Then:
// - a challenge handler is given an EAP packet whose own length is the
//   length handed over (4 to 1515) and a State of at most 253 bytes;
// - a success handler a 4-byte Success, a failure handler none or a 4-byte
//   Failure;
// - every client hears of an answer, or none does and it is counted as
//   malformed, or (a code no handler takes) none does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_bytes.h"
#include "paeapol.h"
#include "utl_wire.h"
#include "utlqueue.h"

namespace {

constexpr uint32_t CLIENTS = 2;
const uint8_t MAC_f[6] = {0x02, 0, 0, 0, 0, 1};

const uint8_t *given_f = nullptr;
uint32_t givenLength_f = 0;
uint32_t calls_f = 0;

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

void eapSound_f(const uint8_t *eap)
{
    require_f(eap == given_f && givenLength_f >= 4 && givenLength_f <= 1515 &&
              UtlWireGetU16(eap + 2) == givenLength_f);
}

void challenge_f(uintptr_t context, const uint8_t *mac, const uint8_t *eap, const uint8_t *state,
                 uint32_t stateLength)
{
    require_f(context == 0x99 && mac == MAC_f);
    eapSound_f(eap);
    require_f(eap[0] == 1 && stateLength <= 253 && (stateLength == 0 || state != nullptr));
    ++calls_f;
}

void success_f(uintptr_t, const uint8_t *, const uint8_t *eap, const utlQueueT *)
{
    eapSound_f(eap);
    require_f(eap[0] == 3 && givenLength_f == 4);
    ++calls_f;
}

void failure_f(uintptr_t, const uint8_t *, const uint8_t *eap)
{
    if (eap != nullptr) {
        eapSound_f(eap);
        require_f(eap[0] == 4 && givenLength_f == 4);
    }
    ++calls_f;
}

bool Start()
{
    userEapolTablesInit();
    for (uint32_t key = 1; key <= CLIENTS; ++key) {
        const userEapolBackendHandlersT entry{key, challenge_f, success_f, failure_f, nullptr, nullptr, nullptr};
        require_f(userEapolBackendRegister(&entry) == 1);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = Start();
    (void)started;
    if (size < 2)
        return 0;
    const size_t rest = size - 2;
    const size_t stateLength = data[0] < rest ? data[0] : rest;
    const size_t eapLength = rest - stateLength;
    const bool withEap = (data[1] & 1) != 0;
    const std::unique_ptr<uint8_t[]> eap = fuzzBytesCopy(data + 2, eapLength);
    const std::unique_ptr<uint8_t[]> state = fuzzBytesCopy(data + 2 + eapLength, stateLength);
    utlQueueT tunnels;
    utlQueueInitNoLock(&tunnels);
    given_f = withEap ? eap.get() : nullptr;
    givenLength_f = withEap ? static_cast<uint32_t>(eapLength) : 0;
    calls_f = 0;
    const uint32_t dropped = userEapolDropCounts_g.backendMalformed;
    userEapolBackendDispatch(0x99, MAC_f, given_f, givenLength_f, state.get(), static_cast<uint32_t>(stateLength),
                             (data[1] & 2) != 0 ? &tunnels : nullptr);
    const uint32_t newlyDropped = userEapolDropCounts_g.backendMalformed - dropped;
    require_f(calls_f == 0 || calls_f == CLIENTS);
    require_f(newlyDropped == 0 || calls_f == 0);
    if (withEap && eapLength > 0 && (eapLength < 4 || eapLength > 1515 || UtlWireGetU16(eap.get() + 2) != eapLength))
        require_f(newlyDropped == 1);
    if (stateLength > 253)
        require_f(newlyDropped == 1);
    return 0;
}
