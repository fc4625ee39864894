// The loader's GUI objects: object 1 the defaults, object 2 the current
// load with its status and progress.
#include "guiobject.h"
#include "loaderint.h"

namespace {

constexpr uint32_t OBJECT_DEFAULTS_f = 1;
constexpr uint32_t OBJECT_CURRENT_f = 2;

// An address as its own field and as four one-byte fields, first to last.
void addressAdd_f(uint32_t field, uint32_t firstByteField, uint32_t address)
{
    guiAddAddress(field, address);
    for (uint32_t at = 0; at < 4; ++at)
        guiAddNumberByte(firstByteField + at, (address >> (24 - 8 * at)) & 0xFF);
}

void requestAdd_f(const loaderRequestT &request)
{
    guiAddNumber(1, request.method);
    guiAddText(2, request.destFile);
    guiAddText(3, request.file);
    guiAddText(4, request.serverName);
    addressAdd_f(5, 16, request.serverIpv4);
    guiAddText(6, request.proxyName);
    addressAdd_f(7, 20, request.proxyIpv4);
    guiAddNumber(8, request.port);
    guiAddNumber(9, request.asynPort);
    guiAddNumber(10, request.destination);
    guiAddNumber(11, request.delay);
}

}  // namespace

uint32_t loaderGuiPage(uint8_t page)
{
    if (page == OBJECT_DEFAULTS_f) {
        guiStartObject(LOADER_MODULE_ID, OBJECT_DEFAULTS_f);
        requestAdd_f(loader_g.defaults);
        guiEndObject();
        return 1;
    }
    if (page != OBJECT_CURRENT_f)
        return 0;
    guiStartObject(LOADER_MODULE_ID, OBJECT_CURRENT_f);
    requestAdd_f(loader_g.current);
    guiAddNumberShort(12, loader_g.status);
    const uint32_t left = loader_g.status == LOADER_STATUS_WAITING ? utlTimerRemainingGet(&loader_g.delayTimer) : 0;
    guiAddNumber(13, left);
    guiAddNumber(14, loader_g.byteCount);
    guiAddNumber(15, loader_g.expectedSize);
    const uint64_t percent =
        loader_g.expectedSize == 0 ? 0 : static_cast<uint64_t>(loader_g.byteCount) * 100 / loader_g.expectedSize;
    guiAddNumber(30, static_cast<uint32_t>(percent));
    guiEndObject();
    return 1;
}
