// The HTTP module's start (module table slot 0 of module 84): the free
// lists of requests, responses, parameters and events, debugging off, the
// HTTP client and the notification client, the server's settings, the
// session layer's owners and its listener on port 80, and the module's row
// in the shell's debug display.
#include "httpint.h"
#include "shell_cmd_debug.h"

namespace {

const httpSessionOwnersT OWNERS_f{httpServerEventPost, httpServerEventsRemove, httpClientEventPost,
                                  httpNotifyClientHandleEvent, &httpNotifyTimerQueue_g};

// Records that requests from the wire fill come from bounded lists, so that
// a flood of requests leaves the unit its buffers (a get then gives none).
// A response answers a request those lists admitted, and must be had below
// their floor too: the page engine's low-memory page is sent just there.
void freeListsCreate_f()
{
    if (httpParamFreeList_g.magic == 0)
        utlFreeListCreateBounded(&httpParamFreeList_g, sizeof(httpParamT));
    if (httpParamListFreeList_g.magic == 0)
        utlFreeListCreateBounded(&httpParamListFreeList_g, sizeof(httpParamListT));
    if (httpRequestFreeList_g.magic == 0)
        utlFreeListCreateBounded(&httpRequestFreeList_g, sizeof(httpRequestT));
    if (httpResponseFreeList_g.magic == 0)
        utlFreeListCreate(&httpResponseFreeList_g, sizeof(httpResponseT));
    if (httpEventFreeList_g.magic == 0)
        utlFreeListCreate(&httpEventFreeList_g, sizeof(httpEventT));
}

}  // namespace

void httpModuleInit()
{
    freeListsCreate_f();
    httpDebug_g = httpDebugT{0, HTTP_DEBUG_HANDLE_DEFAULT};
    httpClientInit();
    httpNotifyClientInit();
    httpServerInit();
    httpSessionOwnersSet(&OWNERS_f);
    httpSessionInit();
    shellDebugModuleRegister(HTTP_MODULE_ID, nullptr, httpDebugShow, HTTP_DEBUG_DISABLE_TEXT);
}
