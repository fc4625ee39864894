// The value parsers of the RSVP commands' own parameter types: INTERFACE
// (an IP interface name, a MIB interface number or DYNAMIC) and the proxy
// entries' SESSION, PATH, TSPEC and FLOWSPEC.
#include "rsvpcmd.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint32_t PROTOCOL_TCP_f = 6;
constexpr uint32_t PROTOCOL_UDP_f = 17;
constexpr uint32_t PROTOCOL_MAX_f = 255;
constexpr uint32_t PORT_MAX_f = 65535;
constexpr uint32_t SESSION_TEXT_MAX_f = 31;
constexpr uint32_t SENDER_TEXT_MAX_f = 21;
constexpr uint32_t TSPEC_TEXT_MIN_f = 13;
constexpr uint32_t FLOWSPEC_TEXT_MIN_f = 14;
constexpr uint32_t BUCKET_TEXT_MAX_f = 58;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT DYNAMIC_f[] = {{"\002DYNAMIC", 1, 0, RSVP_IF_DYNAMIC}, END_K};
constexpr utlKeywordT PROTOCOLS_f[] = {{"\003TCP", 1, 0, PROTOCOL_TCP_f}, {"\003UDP", 1, 0, PROTOCOL_UDP_f}, END_K};
constexpr utlKeywordT TSPEC_SERVICE_f[] = {{"\001T", 1, 0, 0}, END_K};
constexpr utlKeywordT FLOWSPEC_SERVICE_f[] = {{"\002CL", 1, 0, RSVP_SERVICE_CONTROLLED_LOAD}, END_K};

int32_t store_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, int32_t present,
                const void *value, uint32_t size, const utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, present, value, size, item->op);
}

int32_t syntax_f(const cmdContextT *context, const utlCmdParamT *param)
{
    rsvpCmdMessage(context, RSVP_CMSG_SYNTAX, utlCmdParamName(param));
    return 0;
}

bool hasValue_f(const utlCmdItemT *item)
{
    return item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED;
}

// Cuts `text` at the first `separator`: the part before it is returned,
// `text` keeps what follows; `found` tells whether the separator was there.
utlTokenT cut_f(utlTokenT *text, char separator, bool *found)
{
    uint32_t at = 0;
    while (at < text->length && text->strPt[at] != separator)
        ++at;
    const utlTokenT part{text->strPt, at};
    *found = at < text->length;
    const uint32_t used = *found ? at + 1 : at;
    text->strPt += used;
    text->length -= used;
    return part;
}

bool number_f(const utlTokenT &text, uint32_t max, uint32_t *value)
{
    return utlCmdNumberGet(&text, value) != 0 && *value <= max;
}

// "port" or "port-port" (the second not below the first).
bool portRange_f(utlTokenT text, uint32_t *low, uint32_t *high)
{
    bool range = false;
    const utlTokenT first = cut_f(&text, '-', &range);
    if (!number_f(first, PORT_MAX_f, low))
        return false;
    if (!range) {
        *high = *low;
        return true;
    }
    return number_f(text, PORT_MAX_f, high) && *high >= *low;
}

// The IP interface of a MIB interface number.
const ipIntT *byMibIndex_f(uint32_t mibIfIndex)
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index)
        if (const ipIntT *ipInt = ipIntGet(index); ipInt != nullptr && ipInt->mibIfIndex == mibIfIndex)
            return ipInt;
    return nullptr;
}

// The IP interface of a name; whether it exists is the IP table's to say.
const ipIntT *byName_f(const utlTokenT &text, uint32_t *logical)
{
    uint32_t ifId = 0;
    if (utlCmdInterfaceGet(&text, &ifId, logical, false) == 0)
        return nullptr;
    return ipIntGet(ipIntGetIndexByIfId(ifId));
}

// "[S,r,b,p,m,M]" with service S one of the table's keywords (each of
// which must be typed whole); the text's length within min..58.
bool bucket_f(utlTokenT text, const utlKeywordT *services, uint32_t min, rsvpCmdBucketT *bucket)
{
    if (text.length < min || text.length > BUCKET_TEXT_MAX_f || text.strPt[0] != '[' ||
        text.strPt[text.length - 1] != ']')
        return false;
    text.strPt += 1;
    text.length -= 2;
    bool more = false;
    const utlTokenT service = cut_f(&text, ',', &more);
    const utlKeywordT *keyword = utlCmdKeywordMatch(&service, services);
    if (keyword == nullptr)
        return false;
    bucket->service = keyword->value;
    for (uint32_t &value : bucket->values) {
        if (!more)
            return false;
        const utlTokenT part = cut_f(&text, ',', &more);
        if (utlCmdNumberGet(&part, &value) == 0)
            return false;
    }
    return !more;
}

int32_t bucketParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item,
                      const utlKeywordT *services, uint32_t min)
{
    rsvpCmdBucketT bucket{};
    if (!bucket_f(item->value, services, min, &bucket))
        return syntax_f(context, param);
    return store_f(context, record, param, 1, &bucket, sizeof bucket, item);
}

}  // namespace

int32_t rsvpCmdInterfaceParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item)
{
    rsvpCmdInterfaceT value{};
    if (!hasValue_f(item))
        return store_f(context, record, param, 0, &value, sizeof value, item);
    const utlTokenT text = item->value;
    if (utlCmdKeywordMatch(&text, DYNAMIC_f) != nullptr) {
        value.mibIfIndex = RSVP_IF_DYNAMIC;
        return store_f(context, record, param, 1, &value, sizeof value, item);
    }
    uint32_t number = 0;
    const ipIntT *ipInt = utlCmdNumberGet(&text, &number) != 0 ? byMibIndex_f(number) : byName_f(text, &value.logical);
    if (ipInt == nullptr || ipInt->index >= RSVP_IF_TABLE_SIZE) {
        rsvpCmdMessage(context, RSVP_CMSG_INVALID_INTERFACE);
        return 0;
    }
    value.mibIfIndex = ipInt->mibIfIndex;
    value.ipIntIndex = ipInt->index;
    value.ifId = ipInt->ifId;
    if (rsvpIfTable_g[ipInt->index].inUse == 0)
        rsvpInterfaceAdd(ipInt->index, ipInt->ifId, ipInt->mibIfIndex);
    return store_f(context, record, param, 1, &value, sizeof value, item);
}

int32_t rsvpCmdSessionParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    utlTokenT text = item->value;
    if (text.length == 0 || text.length > SESSION_TEXT_MAX_f)
        return syntax_f(context, param);
    rsvpCmdSessionT session{};
    bool found = false;
    const utlTokenT protocol = cut_f(&text, ',', &found);
    const utlKeywordT *keyword = utlCmdKeywordMatch(&protocol, PROTOCOLS_f);
    if (keyword != nullptr)
        session.protocol = keyword->value;
    else if (!number_f(protocol, PROTOCOL_MAX_f, &session.protocol))
        return syntax_f(context, param);
    if (!found)
        return syntax_f(context, param);
    bool ports = false;
    const utlTokenT address = cut_f(&text, '/', &ports);
    if (utlCmdIpAddrGet(&address, &session.address) == 0)
        return syntax_f(context, param);
    if (ports) {
        if (!portRange_f(text, &session.portLow, &session.portHigh))
            return syntax_f(context, param);
    } else if (session.protocol == PROTOCOL_TCP_f || session.protocol == PROTOCOL_UDP_f) {
        session.portHigh = PORT_MAX_f;
    }
    return store_f(context, record, param, 1, &session, sizeof session, item);
}

int32_t rsvpCmdSenderParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item)
{
    utlTokenT text = item->value;
    if (text.length == 0 || text.length > SENDER_TEXT_MAX_f)
        return syntax_f(context, param);
    rsvpCmdSenderT sender{0, 0, PORT_MAX_f};
    bool port = false;
    const utlTokenT address = cut_f(&text, '/', &port);
    if (utlCmdIpAddrGet(&address, &sender.address) == 0)
        return syntax_f(context, param);
    if (port) {
        if (!number_f(text, PORT_MAX_f, &sender.portLow))
            return syntax_f(context, param);
        sender.portHigh = sender.portLow;
    }
    return store_f(context, record, param, 1, &sender, sizeof sender, item);
}

int32_t rsvpCmdTspecParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    return bucketParse_f(context, record, param, item, TSPEC_SERVICE_f, TSPEC_TEXT_MIN_f);
}

int32_t rsvpCmdFlowspecParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    return bucketParse_f(context, record, param, item, FLOWSPEC_SERVICE_f, FLOWSPEC_TEXT_MIN_f);
}
