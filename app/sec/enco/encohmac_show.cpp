// The HMAC process's displays: a channel's part of SHOW ENCO CHANNEL and the
// process's counter group. No key byte is ever shown.
#include <cstring>

#include "encohmacint.h"
#include "encoint.h"
#include "utlprint.h"

namespace {

constexpr const char *COUNTER_LABELS[] = {
    "goodHashMD5",  "badHashMD5",    "goodHashSHA", "badHashSHA",   "goodConfigure", "badConfigure",
    "badAlgorithm", "noResources",   "badKeyLength", "unknownJob",  "badDataLength"};
static_assert(sizeof(encoHmacCountersT) == sizeof COUNTER_LABELS / sizeof(char *) * sizeof(uint32_t));

const char *algorithmName_f(uint32_t algorithm)
{
    switch (algorithm) {
    case ENCO_HMAC_SHA1:
        return "SHA";
    case ENCO_HMAC_MD5:
        return "MD5";
    case ENCO_HMAC_SSL_SHA1:
        return "SSL_SHA";
    case ENCO_HMAC_SSL_MD5:
        return "SSL_MD5";
    default:
        return "Undefined";
    }
}

}  // namespace

void encoHmacChannelShow(uint32_t handle, const void *configuration)
{
    const auto *config = static_cast<const encoHmacConfigT *>(configuration);
    if (config == nullptr)
        return;
    utlPrint(handle, "    Algorithm .......... %s\r\n", algorithmName_f(config->algorithm));
    utlPrint(handle, "    Key Length ......... %u\r\n", config->encode.length);
    utlPrint(handle, "    Hardware............ N/A\r\n");
}

void encoHmacCountersShow(uint32_t handle)
{
    encoCounterGroupShow(handle, "ENCO Process HMAC Counters", COUNTER_LABELS,
                         reinterpret_cast<const uint32_t *>(&encoHmacCounters_g),
                         sizeof COUNTER_LABELS / sizeof COUNTER_LABELS[0]);
}

void encoHmacCountersClear()
{
    std::memset(&encoHmacCounters_g, 0, sizeof encoHmacCounters_g);
}
