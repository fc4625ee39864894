// The ENCO module's web GUI objects (module table slot 5): the free key ids
// a new key may take, and one object per key file with its id and type
// name. A key's value is never sent, in no form.
#include <cstring>

#include "encocmd.h"
#include "encokeyint.h"
#include "gui.h"
#include "guiobject.h"
#include "utlstr.h"

namespace {

constexpr uint32_t OBJECT_NONE_f = 1;
constexpr uint32_t OBJECT_KEY_LIST_f = 2;
constexpr uint32_t OBJECT_KEY_DETAIL_f = 3;

constexpr uint32_t FIELD_ID_f = 101;
constexpr uint32_t FIELD_FREE_FIRST_f = 102;
constexpr uint32_t FIELD_FREE_NEXT_f = 103;
constexpr uint32_t FIELD_KEY_ID_f = 104;
constexpr uint32_t FIELD_TYPE_f = 107;

// The handler gives the GUI thread a chance to yield this often while it
// walks the id range.
constexpr uint32_t YIELD_EVERY_f = 256;
constexpr uint32_t ID_COUNT_f = ENCO_KEY_ID_MAX + 1;

// The ids that have a key file on flash or NVS, one bit each; filled by a
// walk of the directories, so the id range is not probed file by file.
uint32_t present_f[ID_COUNT_f / 32];

uint32_t mark_f(const encoKeyRecordT *record, uint32_t, void *)
{
    if (record->keyId < ID_COUNT_f)
        present_f[record->keyId / 32] |= 1u << (record->keyId % 32);
    return 0;
}

bool isPresent_f(uint32_t keyId) { return (present_f[keyId / 32] >> (keyId % 32) & 1u) != 0; }

void presentFill_f()
{
    std::memset(present_f, 0, sizeof present_f);
    encoKeyFilesWalk(mark_f, nullptr);
}

// The lowest id from `from` on without a key file (ID_COUNT_f when none).
uint32_t freeFrom_f(uint32_t from)
{
    uint32_t keyId = from;
    while (keyId < ID_COUNT_f && isPresent_f(keyId)) {
        ++keyId;
        if (keyId % YIELD_EVERY_f == 0)
            guiYieldCheck();
    }
    return keyId;
}

void keyList_f()
{
    presentFill_f();
    const uint32_t first = freeFrom_f(0);
    const uint32_t next = freeFrom_f(first + 1);
    guiStartObject(ENCO_MODULE_ID, OBJECT_KEY_LIST_f);
    guiAddNumber(FIELD_FREE_FIRST_f, first);
    guiAddNumber(FIELD_FREE_NEXT_f, next);
    guiEndObject();
}

void keyObject_f(const encoKeyRecordT *record, uint32_t keyId)
{
    const char *name = encoKeyTypeName(record->type);
    if (name == nullptr)
        name = "UNKNOWN";
    guiStartObject(ENCO_MODULE_ID, OBJECT_KEY_DETAIL_f);
    guiAddNumber(FIELD_ID_f, keyId);
    guiAddNumber(FIELD_KEY_ID_f, keyId);
    guiAddField(FIELD_TYPE_f, static_cast<uint32_t>(std::strlen(name)), GUI_FIELD_TEXT, name, 0);
    guiEndObject();
}

// Every readable key file in id order, flash before NVS; only the header
// is kept, and the record is cleared after each key.
void keyDetails_f()
{
    presentFill_f();
    encoKeyRecordT *record = encoKeyRecordGet();
    for (uint32_t keyId = 0; keyId < ENCO_KEY_ID_MAX; ++keyId) {
        if (keyId % YIELD_EVERY_f == 0)
            guiYieldCheck();
        if (!isPresent_f(keyId))
            continue;
        if (encoKeyFileRead(keyId, ENCO_KEY_DEVICE_FLASH, record, 1) != 0 ||
            encoKeyFileRead(keyId, ENCO_KEY_DEVICE_NVS, record, 1) != 0)
            keyObject_f(record, keyId);
        utlMemZero(record, ENCO_KEY_RECORD_BYTES);
    }
    encoKeyRecordFree(record);
}

}  // namespace

uint32_t encoGuiHandler(uint8_t object)
{
    switch (object) {
    case OBJECT_NONE_f:
        return 1;
    case OBJECT_KEY_LIST_f:
        keyList_f();
        return 1;
    case OBJECT_KEY_DETAIL_f:
        keyDetails_f();
        return 1;
    default:
        return 0;
    }
}
