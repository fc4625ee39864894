// The statements that steer a page: IF, ELSE, END_IF, FOR_EACH and
// END_LOOP over the condition stack and the loop slots, and the readers of
// statement operands.
#include "guidebug.h"
#include "guistmtint.h"
#include "utl_wire.h"
#include "utldtmsg.h"

namespace {

// Opens the level above the current one with a state: 1, or 0 (the data
// error) when the stack has no level left.
uint32_t levelOpen_f(guiPageRunT *run, uint32_t state)
{
    if (run->depth + 1 >= GUI_CONDITION_LEVELS) {
        guiRunDataError(run);
        return 0;
    }
    run->depth += 1;
    run->conditions[run->depth] = state;
    return 1;
}

void levelClose_f(guiPageRunT *run)
{
    run->conditions[run->depth] = GUI_LEVEL_OPEN;
    if (run->depth > 0)
        run->depth -= 1;
}

// The slot a new loop takes: the one at the loop index, or the next when
// that one is in use; nullptr when both are in use.
utlDtmsgReaderT **loopSlotFree_f(guiPageRunT *run)
{
    if (run->loops[run->loopIndex] == nullptr)
        return &run->loops[run->loopIndex];
    if (run->loopIndex + 1 < GUI_LOOP_SLOTS)
        return &run->loops[run->loopIndex + 1];
    return nullptr;
}

}  // namespace

uint32_t guiCodeBytes(utlDtmsgReaderT *reader, void *buffer, uint32_t count)
{
    return utlDtmsgBytesGet(reader, count, buffer) == count ? 1 : 0;
}

uint32_t guiCodeByte(utlDtmsgReaderT *reader, uint8_t *value) { return guiCodeBytes(reader, value, 1); }

uint32_t guiCodeShort(utlDtmsgReaderT *reader, uint16_t *value)
{
    uint8_t bytes[2];
    if (guiCodeBytes(reader, bytes, sizeof bytes) == 0)
        return 0;
    *value = UtlWireGetU16(bytes);
    return 1;
}

uint32_t guiCodeLong(utlDtmsgReaderT *reader, uint32_t *value)
{
    uint8_t bytes[4];
    if (guiCodeBytes(reader, bytes, sizeof bytes) == 0)
        return 0;
    *value = UtlWireGetU32(bytes);
    return 1;
}

uint32_t guiCodeInsert(utlDtmsgReaderT *reader, guiInsertSpecT *insert)
{
    uint8_t bytes[GUI_INSERT_SIZE];
    if (guiCodeBytes(reader, bytes, sizeof bytes) == 0)
        return 0;
    insert->module = UtlWireGetU16(bytes);
    insert->field = UtlWireGetU16(bytes + 2);
    insert->objectType = bytes[4];
    return 1;
}

uint32_t guiCodeText(utlDtmsgReaderT *reader, uint32_t limit, char *text)
{
    uint16_t length = 0;
    if (guiCodeShort(reader, &length) == 0 || length > limit || guiCodeBytes(reader, text, length) == 0)
        return 0;
    text[length] = '\0';
    return 1;
}

uint32_t guiInsertSourceOpen(guiInsertSourceT *source, utlDtmsgReaderT *reader)
{
    uint8_t count = 0;
    *source = {reader, 0, 0};
    // Refuse a count the block cannot hold before anything is evaluated, so
    // a cut statement changes nothing (a SET would otherwise assign first).
    if (guiCodeByte(reader, &count) == 0 || reader->place.messageLeft < count * GUI_INSERT_SIZE)
        return 0;
    source->left = count;
    return 1;
}

uint32_t guiInsertNext(guiInsertSourceT *source, guiInsertSpecT *insert)
{
    if (source->left == 0 || source->shortBlock != 0)
        return 0;
    source->left -= 1;
    if (guiCodeInsert(source->reader, insert) == 0) {
        source->shortBlock = 1;
        return 0;
    }
    return 1;
}

uint32_t guiInsertSourceClose(guiInsertSourceT *source)
{
    guiInsertSpecT insert{};
    while (guiInsertNext(source, &insert) != 0) {
    }
    return source->shortBlock == 0 ? 1 : 0;
}

uint32_t guiCodeTextWithInserts(guiPageRunT *run, char *text, guiInsertSourceT *inserts)
{
    if (guiCodeText(run->reader, GUI_CONDITION_TEXT_MAX, text) != 0 && guiInsertSourceOpen(inserts, run->reader) != 0)
        return 1;
    guiRunDataError(run);
    return 0;
}

void guiMessageBytesAppend(const utlDtmsgT *message, std::string *text)
{
    for (const utlDtmsgBlockT *block = message->first; block != nullptr; block = block->next)
        text->append(reinterpret_cast<const char *>(block->data), block->length);
}

void guiCStmtHandleIf(guiPageRunT *run)
{
    char text[GUI_CONDITION_TEXT_MAX + 1];
    guiInsertSourceT inserts{};
    if (guiCodeTextWithInserts(run, text, &inserts) == 0)
        return;
    const uint32_t state = guiRunState(run);
    if (state >= GUI_LEVEL_FALSE) {
        if (guiInsertSourceClose(&inserts) == 0)
            guiRunDataError(run);
        else
            levelOpen_f(run, GUI_LEVEL_SKIPPED);
        return;
    }
    const uint32_t holds = guiCStmtConditionEvaluate(text, &inserts);
    if (guiInsertSourceClose(&inserts) == 0) {
        guiRunDataError(run);
        return;
    }
    const uint32_t result = holds != 0 ? GUI_LEVEL_TRUE : GUI_LEVEL_FALSE;
    if (state == GUI_LEVEL_TRUE)
        levelOpen_f(run, result);
    else
        run->conditions[run->depth] = result;
}

void guiCStmtHandleElse(guiPageRunT *run)
{
    uint32_t &state = run->conditions[run->depth];
    if (state == GUI_LEVEL_TRUE)
        state = GUI_LEVEL_FALSE;
    else if (state == GUI_LEVEL_FALSE)
        state = GUI_LEVEL_TRUE;
}

void guiCStmtHandleEndIf(guiPageRunT *run) { levelClose_f(run); }

void guiCStmtHandleForEach(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    if (guiCodeInsert(run->reader, &insert) == 0) {
        guiRunDataError(run);
        return;
    }
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nFOR_EACH: module = [%u], objectType = [%u], field = [%u]",
                  insert.module, insert.objectType, insert.field);
    uint32_t state = GUI_LEVEL_NO_LOOP;
    utlDtmsgReaderT **slot = nullptr;
    if (guiRunState(run) < GUI_LEVEL_FALSE) {
        // A third loop inside two running ones has no slot to return to.
        slot = loopSlotFree_f(run);
        if (slot == nullptr) {
            guiRunDataError(run);
            return;
        }
        state = guiGetForEachStart(&insert) != 0 ? GUI_LEVEL_TRUE : GUI_LEVEL_NO_LOOP;
    }
    if (levelOpen_f(run, state) == 0 || state != GUI_LEVEL_TRUE)
        return;
    *slot = utlDtmsgReaderCopy(run->reader);
    if (*slot == nullptr) {
        guiRunDataError(run);
        return;
    }
    run->loopIndex = static_cast<uint32_t>(slot - run->loops);
}

void guiCStmtHandleEndLoop(guiPageRunT *run)
{
    const uint32_t state = guiRunState(run);
    if (state == GUI_LEVEL_NO_LOOP) {
        levelClose_f(run);
        return;
    }
    if (state >= GUI_LEVEL_FALSE)
        return;
    utlDtmsgReaderT *&slot = run->loops[run->loopIndex];
    if (slot == nullptr) {
        guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nguiProcessRequest: END_LOOP before LOOP");
        return;
    }
    if (guiGetForEachNext() != 0) {
        utlDtmsgReaderT *again = utlDtmsgReaderCopy(slot);
        if (again == nullptr) {
            guiRunDataError(run);
            return;
        }
        utlDtmsgReaderFree(run->reader);
        run->reader = again;
        return;
    }
    levelClose_f(run);
    utlDtmsgReaderFree(slot);
    slot = nullptr;
    if (run->loopIndex > 0)
        run->loopIndex -= 1;
}
