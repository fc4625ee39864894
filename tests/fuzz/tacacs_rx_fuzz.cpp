// The TACACS client's receive routine fed any bytes as the UDP payload,
// with one LOGIN request of the authentication service waiting for its
// answer from the one server. The first input byte chooses the sender: bit
// 0 puts the waiting request's nonce into the packet (when it is long
// enough to hold one), bit 1 sends from the server's address, bit 2 from
// port 49; the rest is the payload, in an allocation of its exact size so
// that a read past it is a read past the allocation. Then:
// - nothing is read past the payload and nothing crashes;
// - the request queue stays whole: at most the one request, and it is
//   gone exactly when its callback ran, at most once;
// - an answer is taken only from the server's address and port 49, with
//   the request's version and nonce and a payload that holds its strings.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mono.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "user_authint.h"
#include "user_tacacsint.h"

namespace {

constexpr uint32_t SERVER_f = 0xC6120702;  // 198.18.7.2
constexpr uint32_t STRANGER_f = 0xC6120703;

uint32_t answers_f = 0;

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

bool purging_f = false;

void answered_f(uintptr_t, userAuthResultT *result)
{
    // An answer off the wire accepts or rejects; a purge ends a request
    // still waiting as one no server answered.
    if (purging_f) {
        require_f(result->code == USER_AUTH_NO_SUCH_USER);
    } else {
        require_f(result->source == USER_METHOD_TACACS);
        require_f(result->code == USER_AUTH_OK || result->code == USER_AUTH_BAD_PASSWORD);
    }
    ++answers_f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) &&
                                    (sysUtilitiesInitialise(), ttyModuleInit(), userModuleInit(), true);
    (void)initialised;
    if (size == 0)
        return 0;
    userPurge();
    tacacsServerAppend(SERVER_f);
    userAuthRequestT request{};
    std::strcpy(request.name, "fuzz");
    std::strcpy(request.password, "secret");
    request.methods = 0;  // the TACACS bit taken, as the service hands it over
    request.callback = answered_f;
    answers_f = 0;
    require_f(userTacacsStart(userAuthRequestCopy(&request)) == 1);
    const userTacacsRequestT *waiting = tacacsRequestListNext(nullptr);
    require_f(waiting != nullptr && tacacsRequestListNext(waiting) == nullptr);

    const uint8_t sender = data[0];
    const size_t length = size - 1;
    std::unique_ptr<uint8_t[]> payload(new uint8_t[length > 0 ? length : 1]);
    std::memcpy(payload.get(), data + 1, length);
    if ((sender & 1) != 0 && length >= 4) {
        payload[2] = static_cast<uint8_t>(waiting->nonce >> 8);
        payload[3] = static_cast<uint8_t>(waiting->nonce);
    }
    const uint32_t source = (sender & 2) != 0 ? SERVER_f : STRANGER_f;
    const uint16_t port = (sender & 4) != 0 ? USER_TACACS_PORT : 1049;
    const uint16_t nonce = waiting->nonce;
    userTacacsReceive(payload.get(), static_cast<uint32_t>(length), source, port);

    const uint32_t left = tacacsRequestCount();
    require_f(left <= 1 && answers_f <= 1);
    const bool whole = length >= TACACS_HEADER_SIZE &&
                       TACACS_HEADER_SIZE + static_cast<size_t>(payload[4]) + payload[5] <= length;
    const bool taken = whole && payload[0] == TACACS_VERSION && source == SERVER_f && port == USER_TACACS_PORT &&
                       (payload[2] << 8 | payload[3]) == nonce;
    // Anything taken answers; an accepted LOGIN of a caller without a
    // session stays queued only for the LOGOUT it sent at once.
    require_f(answers_f == (taken ? 1u : 0u));
    const userTacacsRequestT *queued = tacacsRequestListNext(nullptr);
    require_f(taken ? (left == 0 || queued->type == TACACS_TYPE_LOGOUT) : left == 1);
    purging_f = true;
    userPurge();
    purging_f = false;
    require_f(tacacsRequestCount() == 0);
    require_f(answers_f == 1);  // each request answered once, by its server or by the purge
    return 0;
}
