// What the two retrieval units print alike: the counter block and the
// location part of their start traces.
#include "pki.h"
#include "pkiru.h"

namespace {

constexpr int32_t COUNTER_WIDTH = 10;

}  // namespace

void pkiRuCountersShow(utlPrintHandleT handle, const pkiRuCountersT *counters)
{
    utlPrint(handle, "\r\n RETRIEVAL UNIT COUNTERS:\r\n");
    utlPrint(handle, "  startOPStartFail         %U  retrievedRequestNotExist %U\r\n", counters->startOPStartFail,
             COUNTER_WIDTH, counters->retrievedRequestNotExist, COUNTER_WIDTH);
    utlPrint(handle, "  getFileNotExist          %U  getFileOpenFail          %U\r\n", counters->getFileNotExist,
             COUNTER_WIDTH, counters->getFileOpenFail, COUNTER_WIDTH);
    utlPrint(handle, "  getFileReadFail          %U  getFileCloseFail         %U\r\n", counters->getFileReadFail,
             COUNTER_WIDTH, counters->getFileCloseFail, COUNTER_WIDTH);
}

void pkiRuLocationTrace(uint32_t traceType, const pkiLocationT *location)
{
    if (location->type != PKI_LOCATION_FILE) {
        switch (location->addressType) {
        case PKI_ADDR_NONE:
            pkiTracePrint(traceType, " addr INVALID");
            break;
        case PKI_ADDR_IPV4:
            pkiTracePrint(traceType, " addr %I", location->address.ipv4, 0);
            break;
        case PKI_ADDR_IPV6:
            pkiTracePrint(traceType, " addr %I6", location->address.ipv6);
            break;
        default:
            pkiTracePrint(traceType, " addr %s", location->address.text);
            break;
        }
        if (location->port != 0)
            pkiTracePrint(traceType, ":%u", location->port);
    }
    if (location->string[0] != '\0')
        pkiTracePrint(traceType, "\r\n                          info %s", location->string);
    if (location->user[0] != '\0')
        pkiTracePrint(traceType, "\r\n                          username %s", location->user);
}
