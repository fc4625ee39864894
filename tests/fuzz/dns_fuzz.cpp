// The resolver's reading of a name server's answer on any datagram: the
// query id is the datagram's own (so the header check passes), the name
// and type are those of the seeds' question; every offset the reader
// follows must stay inside the datagram, and what it gives back must be
// text it could have read there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ipgnam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint16_t id = static_cast<uint16_t>(data[0] << 8 | data[1]);
    for (uint32_t type : {IP_DNS_TYPE_A, IP_DNS_TYPE_MX}) {
        ipDnsAnswerT answer;
        if (ipDnsAnswerParse(data, size, id, "example.test", type, &answer) == 0)
            continue;
        if (std::strlen(answer.exchange) > IP_DNS_NAME_MAX || (answer.hasExchange == 0 && answer.exchange[0] != '\0'))
            std::abort();
    }
    return 0;
}
