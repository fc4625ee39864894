// The stack-wide GUI records: an input is a run of records, each a flags
// byte, a 2-byte length and that many payload bytes, each payload in a heap
// copy of exactly its size. Flags bit 0 makes the record a "GuiGet", which
// this unit executes against a fixture module (its answer is built and
// encoded; stacking stays off, so nothing is sent); otherwise a
// "GuiGetResp" for the outstanding request 1, which units 7 and 9 are to
// answer. Bit 1 writes the right tag and bit 2 (responses) the outstanding
// request id and a data length that fits, so that the fuzzer gets past
// the checks; bits 4 to 7 name the sending unit. Every response payload is
// also decoded on its own as a one-block chain. At the end the stored
// blocks are merged into an empty object list. Checked: nothing is read
// past a record (AddressSanitizer), no object comes from a record with a
// bad tag, every block and page record is given back, the execute queue is
// empty and the page engine's state is as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_bytes.h"
#include "guimain.h"
#include "guiobject.h"
#include "guiobject_int.h"
#include "guistk_int.h"
#include "log.h"
#include "mono.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OWN = 3;
constexpr uint16_t MODULE = 57;
constexpr uint8_t FLAG_REQUEST = 0x01;
constexpr uint8_t FLAG_TAG = 0x02;
constexpr uint8_t FLAG_ID = 0x04;

moduleEntryT table_f[MODULE_COUNT] = {};

// Objects 1 to 3 of the fixture module: short and long texts, numbers and a
// by-reference value; object 4 is served with no objects.
uint32_t dispatch_f(uint8_t type)
{
    static const char bytes[] = "by reference";
    static const char longText[1200] = {'L'};
    if (type == 0 || type > 4)
        return 0;
    for (uint32_t row = 0; type != 4 && row < type * 7u; ++row) {
        guiStartObject(MODULE, type);
        guiAddNumber(1, row);
        guiAddTextf(2, "row %u of object %u", row, type);
        guiAddField(3, sizeof bytes, GUI_FIELD_BY_REFERENCE, bytes, 0);
        if (row % 5 == 0)
            guiAddField(4, row == 0 ? 1100 : 300, GUI_FIELD_TEXT, longText, 0);
        guiEndObject();
    }
    return 1;
}

bool Start()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        std::abort();
    sysUtilitiesInitialise();
    logModuleInit();
    utlPrintCaptureSet(true);
    sysHostIdSet(OWN);
    stkMainInitialise();
    if (!stkApiSdrTypeAttached(STK_SDR_TYPE_GUI_GET) || !stkApiSdrTypeAttached(STK_SDR_TYPE_GUI_GET_RESP))
        std::abort();
    table_f[MODULE].guiPage = dispatch_f;
    guiObjectModuleTable_g = table_f;
    guiGetInitialise();
    // Every report goes through the error and trace paths too.
    stkTraceFlags_g = STK_DEBUG_ERROR | STK_DEBUG_EXTENDED;
    std::strcpy(stkDebug_g.filters[0], "all");
    return true;
}

uint32_t Get32(const uint8_t *at)
{
    return static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
           static_cast<uint32_t>(at[2]) << 8 | at[3];
}

void Put32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

void FreeObjects(guiObjectListT *list)
{
    for (guiObjectT *object = list->objects; object != nullptr;) {
        guiObjectT *next = object->next;
        guiGetObjectFree(object);
        object = next;
    }
    *list = guiObjectListT{};
}

// One record's payload through its receive callback; for a response, also
// the payload's data as a chain of its own. True for a response whose
// payload had the right tag.
bool Offer(uint8_t flags, uint8_t *payload, uint32_t length)
{
    const bool request = (flags & FLAG_REQUEST) != 0;
    const uint32_t tagAt = request ? 52 : 40;
    if ((flags & FLAG_TAG) != 0 && length >= tagAt + 4)
        Put32(payload + tagAt, GUI_STK_TAG);
    if (!request && (flags & FLAG_ID) != 0 && length >= GUI_STK_BLOCK_HEADER) {
        Put32(payload + 4, 1);
        const uint32_t room = length - GUI_STK_BLOCK_HEADER;
        Put32(payload + 20, Get32(payload + 20) % (room + 1));
    }
    stkSdrT record{};
    record.header.type = static_cast<uint8_t>(request ? STK_SDR_TYPE_GUI_GET : STK_SDR_TYPE_GUI_GET_RESP);
    record.header.host = flags >> 4;
    record.data = payload;
    record.dataLength = length;
    record.magic = STK_MAGIC_SDR;
    if (request) {
        guiStkProcessGuiGetRequest(&record);
        return false;
    }
    const bool tagged = length >= tagAt + 4 && Get32(payload + tagAt) == GUI_STK_TAG;
    guiStkProcessGuiGetResponse(&record);
    guiStkBlockT block{};
    if (guiStkBlockDecode(payload, length, &block) == GUI_STK_DECODED) {
        guiObjectListT list{};
        guiStkConvertResponseChainToObjectList(&list, &block);
        FreeObjects(&list);
    }
    return tagged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = Start();
    (void)started;
    guiStkReset();
    guiStk_g.outstanding.requestId = 1;
    guiStk_g.pending[0] = 7;
    guiStk_g.pending[1] = 9;
    guiStk_g.pendingCount = 2;
    guiStk_g.wake = 0;
    const guiObjectContextT before = guiObjectContext_g;
    bool anyTagged = false;
    for (size_t at = 0; at + 3 <= size;) {
        const uint8_t flags = data[at];
        const size_t length = std::min<size_t>(static_cast<size_t>(data[at + 1]) << 8 | data[at + 2], size - at - 3);
        auto payload = fuzzBytesCopy(data + at + 3, length);
        anyTagged = Offer(flags, payload.get(), static_cast<uint32_t>(length)) || anyTagged;
        at += 3 + length;
    }
    guiObjectListT list{};
    guiStkSynchroniseGuiGetResponses(&list);
    if (list.count != 0 && !anyTagged)
        std::abort();  // objects from records without the tag
    FreeObjects(&list);
    const guiObjectCountsT counts = guiObjectCountsGet();
    if (counts.lists + counts.objects + counts.fields != 0 || guiObjectLists_g != nullptr)
        std::abort();
    if (guiStkBlocksFree() != GUI_STK_BLOCKS || guiStkExecuteEntryFind(MODULE, 1) != nullptr)
        std::abort();
    if (guiObjectContext_g.state != before.state || guiObjectContext_g.building != nullptr)
        std::abort();
    // What was printed is dropped, from the capture and from the console's
    // output queue.
    utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
    ttyOutputTakeAll();
    return 0;
}
