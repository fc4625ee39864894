// The form parameters of a request as the request entry reads them: found
// by name, their values copied out of the parameter list's decoded values.
#include <algorithm>
#include <cstring>

#include "guireq.h"
#include "http.h"
#include "utldtmsg.h"

const httpParamT *guiParamFind(const httpRequestT *request, const char *name)
{
    return guiParamListFind(request->params, name);
}

const httpParamT *guiParamListFind(const httpParamListT *params, const char *name)
{
    if (params == nullptr)
        return nullptr;
    utlListIterT iterator{};
    utlListIterInit(&iterator, params->params);
    while (utlListIterValid(&iterator)) {
        const auto *param = reinterpret_cast<const httpParamT *>(utlListIterNext(&iterator));
        if (std::strcmp(param->name, name) == 0)
            return param;
    }
    return nullptr;
}

uint32_t guiParamValueCopy(const httpParamT *param, char *out, uint32_t size)
{
    if (size == 0)
        return 0;
    uint32_t copied = 0;
    if (param->value != nullptr) {
        // A reader of its own, so that the parameter's stays at the value.
        utlDtmsgReaderT *reader = utlDtmsgReaderCopy(param->value);
        if (reader != nullptr) {
            copied = utlDtmsgBytesGet(reader, std::min(param->valueLength, size - 1), out);
            utlDtmsgReaderFree(reader);
        }
    }
    out[copied] = '\0';
    return copied;
}
