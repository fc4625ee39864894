// Request, response and parameter list records: taken from their free
// lists filled with 0xA3 and given back filled with 0xF3, so that a stale
// pointer reads a pattern rather than a plausible record; the tag is
// checked on every release.
#include <cstring>

#include "httpint.h"
#include "httpmain_req.h"
#include "mono.h"
#include "utl_string.h"
#include "utldtmsgint.h"

namespace {

constexpr uint8_t FILL_TAKEN = 0xA3;
constexpr uint8_t FILL_GIVEN = 0xF3;
constexpr uint32_t VERSION_AT_CREATION = HTTP_VERSION_1_1;
// Neither close nor keep until the Connection header has been read.
constexpr uint32_t CLOSE_FLAG_UNREAD = 2;

uint32_t paramNameMatch_f(uintptr_t key, uintptr_t item)
{
    const auto *param = reinterpret_cast<const httpParamT *>(item);
    return std::strcmp(reinterpret_cast<const char *>(key), param->name) == 0 ? UTL_LIST_MATCH : 4;
}

void tagCheck_f(uint32_t tag, uint32_t line)
{
    if (tag != HTTP_REQUEST_TAG)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "httpmain", line);
}

void paramFree_f(httpParamT *param)
{
    if (param->value != nullptr)
        utlDtmsgReaderFree(param->value);
    if (param->data != nullptr)
        utlDtmsgFree(param->data);
    std::memset(param, FILL_GIVEN, sizeof *param);
    utlFreeListPut(&httpParamFreeList_g, param);
}

}  // namespace

httpRequestT *httpRequestNew()
{
    auto *request = static_cast<httpRequestT *>(utlFreeListGet(&httpRequestFreeList_g));
    if (request == nullptr)
        return nullptr;
    std::memset(request, FILL_TAKEN, sizeof *request);
    request->tag = HTTP_REQUEST_TAG;
    request->method = HTTP_METHOD_NONE;
    request->version = VERSION_AT_CREATION;
    request->closeFlag = CLOSE_FLAG_UNREAD;
    request->host[0] = '\0';
    request->path[0] = '\0';
    request->clientAddress = 0;
    request->browserKind = HTTP_BROWSER_OTHER;
    request->userName[0] = '\0';
    request->privilege = 0;
    request->referer[0] = '\0';
    request->interfaceName[0] = '\0';
    request->interfaceWord[0] = HTTP_INTERFACE_NONE;
    request->interfaceWord[1] = HTTP_INTERFACE_NONE;
    request->params = nullptr;
    request->connectionAlive = 1;
    request->session = nullptr;
    request->sessionNumber = 0;
    request->body = utlDtmsgCreate();
    request->upnp = 0;
    return request;
}

void httpRequestFree(httpRequestT *request)
{
    if (request == nullptr)
        return;
    tagCheck_f(request->tag, __LINE__);
    httpParamListFree(request->params);
    if (request->body != nullptr)
        utlDtmsgFree(request->body);
    std::memset(request, FILL_GIVEN, sizeof *request);
    utlFreeListPut(&httpRequestFreeList_g, request);
}

httpResponseT *httpResponseNew()
{
    auto *response = static_cast<httpResponseT *>(utlFreeListGet(&httpResponseFreeList_g));
    if (response == nullptr)
        return nullptr;
    std::memset(response, FILL_TAKEN, sizeof *response);
    response->tag = HTTP_REQUEST_TAG;
    response->status = 0;
    response->contentType[0] = '\0';
    response->body = nullptr;
    response->request = nullptr;
    response->expires = 0;
    response->engineText[0] = '\0';
    response->engineWord[0] = 0;
    response->engineWord[1] = 0;
    return response;
}

void httpResponseFree(httpResponseT *response)
{
    if (response == nullptr)
        return;
    tagCheck_f(response->tag, __LINE__);
    if (response->body != nullptr)
        utlDtmsgFree(response->body);
    std::memset(response, FILL_GIVEN, sizeof *response);
    utlFreeListPut(&httpResponseFreeList_g, response);
}

httpParamListT *httpParamListNew()
{
    auto *list = static_cast<httpParamListT *>(utlFreeListGet(&httpParamListFreeList_g));
    if (list == nullptr)
        return nullptr;
    // Parameters are added at the tail: a walk from the first item and a
    // removal of the first both go in order of appearance.
    list->params = utlListCreate(UTL_LIST_FRONT, paramNameMatch_f, nullptr);
    list->values = utlDtmsgCreate();
    return list;
}

void httpParamListFree(httpParamListT *list)
{
    if (list == nullptr)
        return;
    for (uintptr_t item = utlListRemoveFirst(list->params); item != 0; item = utlListRemoveFirst(list->params))
        paramFree_f(reinterpret_cast<httpParamT *>(item));
    utlListDestroy(list->params);
    utlDtmsgFree(list->values);
    std::memset(list, FILL_GIVEN, sizeof *list);
    utlFreeListPut(&httpParamListFreeList_g, list);
}

void httpParamAppend(httpParamListT *list, uint32_t kind, const char *name, uint32_t offset, uint32_t valueLength,
                     utlDtmsgT *data)
{
    auto *param = static_cast<httpParamT *>(utlFreeListGet(&httpParamFreeList_g));
    if (param == nullptr) {
        if (data != nullptr)
            utlDtmsgFree(data);
        return;
    }
    param->kind = kind;
    UtlStringCopyBounded(param->name, name, HTTP_PARAM_NAME_SIZE - 1);
    // A reader sees what the message held when it was made: made now, it
    // sees the whole value. It is placed at the value without the marks a
    // skip keeps for stepping back: a value is only read forward from its
    // start, and a mark per block before it would grow with every value.
    param->value = utlDtmsgReaderCreate(list->values);
    if (param->value != nullptr)
        utlDtmsgPlaceAdvance(&param->value->place, offset, nullptr, nullptr);
    param->valueLength = valueLength;
    param->data = data;
    utlListAddTail(list->params, reinterpret_cast<uintptr_t>(param));
}
