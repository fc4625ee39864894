// Request records: one pool buffer each, given back with its bindings.
#include <cstddef>
#include <cstring>

#include "mono.h"
#include "snmp_request.h"
#include "snmp_varbind.h"

static_assert(sizeof(snmpRequestT) <= MONO_APP_BUFFER_USER_SIZE);

snmpRequestT *snmpRequestCreate()
{
    auto *request = static_cast<snmpRequestT *>(monoAppBufferTryGet());
    if (request != nullptr)
        std::memset(request, 0, offsetof(snmpRequestT, message));
    return request;
}

void snmpRequestFree(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    snmpVarBindListDestroy(request->bindings);
    request->bindings = nullptr;
    if (request->v3Buffer != nullptr)
        monoAppBufferFree(request->v3Buffer);
    request->v3Buffer = nullptr;
    monoAppBufferFree(request);
}

uint32_t snmpRequestBindingsGet(const snmpRequestT *request, snmpVarBindT **bindings,
                                uint32_t max)
{
    if (request == nullptr || bindings == nullptr || request->bindings == nullptr)
        return 0;
    const uint32_t total = utlListCountGet(request->bindings);
    if (total > max)
        return 0;
    // The list's head holds the last binding of the message.
    utlListIterT iterator{};
    if (utlListIterInit(&iterator, request->bindings) != 0)
        return 0;
    for (uint32_t place = total; place > 0 && utlListIterValid(&iterator); --place)
        bindings[place - 1] = reinterpret_cast<snmpVarBindT *>(utlListIterNext(&iterator));
    return total;
}
