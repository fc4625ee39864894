// A thread's components looked up by the callbacks they carry.
#include "svr_api.h"
#include "svr_context.h"
#include "utl_container.h"

svrHandleT SvrComponentHandleOfInterface(const svrRequiredInterfaceT *requiredInterface)
{
    svrThreadContextT *context = SvrThreadContextGet();
    if (context == nullptr || context->componentTable == nullptr)
        return 0;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, context->componentTable, UTL_ITERATOR_FORWARD);
    svrHandleT handle = 0;
    while (auto *component =
               static_cast<svrComponentT *>(UtlContainerSortedIteratorNext(&iterator))) {
        if (component->requiredInterface == requiredInterface) {
            handle = component->handle;
            break;
        }
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return handle;
}
