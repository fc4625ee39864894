// MAKE_COMMAND: a template of the resource file written into the command
// buffer, its %s filled with server inserts. A value from outside (a form
// field, an object's text) must not change the command around it: one that
// could end the line, close or open a quoted value, or, where the template
// does not quote it, add a parameter, is left out and refused, and the
// action then runs and writes nothing of the buffer.
#include <cstring>
#include <string>

#include "guicbufint.h"
#include "guicode.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "guirez.h"
#include "guistmtint.h"
#include "guivar.h"
#include "utlsecret.h"

namespace {

constexpr char END_OF_BUFFER_TEXT[] = "MAKE_COMMAND at end of buffer\r\n";

// The template of the statement being run (the GUI thread runs one at a time).
char template_f[GUI_COMMAND_TEMPLATE_MAX];

// The walk of one template over the buffer.
struct writerT {
    guiCmdBufferT *buffer;
    bool full;  // the text reached its limit: the walk stops
};

void endOfBuffer_f() { guiDebugPrint(GUI_DEBUG_ALL, "%s", END_OF_BUFFER_TEXT); }

bool roomFor_f(const writerT &writer, size_t bytes)
{
    return guiCmdBufferUsed(*writer.buffer) + bytes <= GUI_CMD_BUFFER_TEXT_MAX;
}

void put_f(writerT *writer, char byte)
{
    if (!roomFor_f(*writer, 1)) {
        endOfBuffer_f();
        writer->full = true;
        return;
    }
    *writer->buffer->writePosition++ = byte;
}

void newLine_f(writerT *writer)
{
    guiCmdBufferT &buffer = *writer->buffer;
    if (buffer.lineCount >= GUI_CMD_BUFFER_LINES) {
        put_f(writer, '\n');
        return;
    }
    put_f(writer, '\0');
    if (!writer->full)
        buffer.lineStart[buffer.lineCount++] = buffer.writePosition;
}

// \s, \l and \b: where writing goes on.
void clearAll_f(guiCmdBufferT &buffer)
{
    buffer.lineCount = 1;
    buffer.writePosition = buffer.text;
}

void lineRestart_f(guiCmdBufferT &buffer) { buffer.writePosition = buffer.lineStart[buffer.lineCount - 1]; }

void lineDrop_f(guiCmdBufferT &buffer)
{
    if (buffer.lineCount > 1)
        --buffer.lineCount;
    lineRestart_f(buffer);
}

// TRUE when the current line, up to the write position, leaves a double
// quote open: a value written now is inside a quoted value.
bool insideQuotes_f(const guiCmdBufferT &buffer)
{
    bool inside = false;
    for (const char *at = buffer.lineStart[buffer.lineCount - 1]; at < buffer.writePosition; ++at) {
        if (*at == '"')
            inside = !inside;
    }
    return inside;
}

// A value that may stand in the line: no control character and no double
// quote anywhere; outside quotes no blank and no "=" either.
bool valueSafe_f(const std::string &value, bool quoted)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"')
            return false;
        if (!quoted && (c == ' ' || c == '='))
            return false;
    }
    return true;
}

void textCopy_f(char *to, size_t size, const char *text)
{
    const char *from = text != nullptr ? text : "";
    const size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// The refusal: an invalid-value item of the valid-characters kind for the
// page (a secret's value masked), and the refused flag for the action.
void refuse_f(const guiPageRunT *run, const guiInsertSpecT *insert, const guiInsertValueT *resolved,
              const std::string &value)
{
    const bool secret = resolved->name != nullptr && utlSecretNameIs(resolved->name, std::strlen(resolved->name));
    const char *shown = secret ? UTL_SECRET_MASK : value.c_str();
    guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nMAKE_COMMAND: value of [%s] refused: [%s]",
                  resolved->name != nullptr ? resolved->name : "", shown);
    guiCmdBufferRefusedSet();
    guiErrorItemT *item = guiErrorItemTake();
    if (item == nullptr)
        return;
    item->kind = GUI_ERROR_CHARACTERS;
    const guiPageT *page = run->page != nullptr ? run->page : guiMain_g.currentPage;
    textCopy_f(item->text2, sizeof item->text2, page != nullptr ? page->name : "");
    textCopy_f(item->text3, GUI_ERROR_VALUE_MAX + 1, shown);
    if (const guiVariableT *variable = guiVariableFind(insert)) {
        textCopy_f(item->text1, sizeof item->text1, variable->errorString);
        item->number1 = variable->type;
        item->number2 = variable->validChars;
        item->number3 = variable->minimum;
        item->number4 = variable->maximum;
    }
    guiInputErrorAppend(item);
}

// %s: the next insert's value, whole or not at all.
void insertWrite_f(writerT *writer, const guiPageRunT *run, guiInsertSourceT *inserts)
{
    guiInsertSpecT insert{};
    if (guiInsertNext(inserts, &insert) == 0)
        return;
    guiInsertValueT resolved{};
    guiGetServerInsert(&resolved, &insert);
    std::string value;
    if (resolved.kind == GUI_INSERT_TEXT && resolved.text != nullptr)
        value = resolved.text;
    else if (resolved.kind == GUI_INSERT_MESSAGE && resolved.message != nullptr)
        guiMessageBytesAppend(resolved.message, &value);
    if (!valueSafe_f(value, insideQuotes_f(*writer->buffer))) {
        refuse_f(run, &insert, &resolved, value);
        return;
    }
    if (!roomFor_f(*writer, value.size())) {
        endOfBuffer_f();
        return;
    }
    std::memcpy(writer->buffer->writePosition, value.data(), value.size());
    writer->buffer->writePosition += value.size();
}

// Walks the template with its escapes until its end or the buffer's limit.
void templateWalk_f(writerT *writer, const guiPageRunT *run, const char *text, uint32_t length,
                    guiInsertSourceT *inserts)
{
    guiCmdBufferT &buffer = *writer->buffer;
    for (uint32_t at = 0; at < length && !writer->full; ++at) {
        if (!roomFor_f(*writer, 1)) {
            endOfBuffer_f();
            return;
        }
        const char byte = text[at];
        const bool last = at + 1 >= length;
        if (byte == '%') {
            if (last)
                return;
            const char next = text[++at];
            if (next == 's')
                insertWrite_f(writer, run, inserts);
            else
                put_f(writer, next);
        } else if (byte == '\n') {
            newLine_f(writer);
        } else if (byte == '\\' && !last) {
            const char next = text[++at];
            if (next == 's')
                clearAll_f(buffer);
            else if (next == 'l')
                lineRestart_f(buffer);
            else if (next == 'b')
                lineDrop_f(buffer);
            else if (next == '\\')
                put_f(writer, '\\');
            else {
                put_f(writer, '\\');
                put_f(writer, next);
            }
        } else {
            put_f(writer, byte);
        }
    }
}

// A statement not run (a skipped branch, a buffer of 20 lines) is read past.
void skip_f(guiPageRunT *run, uint16_t length)
{
    guiInsertSourceT inserts{};
    if (guiCodeBytes(run->reader, template_f, length) == 0 || guiInsertSourceOpen(&inserts, run->reader) == 0 ||
        guiInsertSourceClose(&inserts) == 0)
        guiRunDataError(run);
}

}  // namespace

void guiCStmtMakeCommand(guiPageRunT *run)
{
    uint16_t length = 0;
    if (guiCodeShort(run->reader, &length) == 0 || length > GUI_COMMAND_TEMPLATE_MAX) {
        guiRunDataError(run);
        return;
    }
    guiCmdBufferT &buffer = guiCmdBuffer_g;
    if (guiRunState(run) >= GUI_LEVEL_FALSE || buffer.text == nullptr || buffer.lineCount >= GUI_CMD_BUFFER_LINES) {
        skip_f(run, length);
        return;
    }
    guiInsertSourceT inserts{};
    if (guiCodeBytes(run->reader, template_f, length) == 0 || guiInsertSourceOpen(&inserts, run->reader) == 0) {
        guiRunDataError(run);
        return;
    }
    guiCmdBufferLineZeroStart();
    writerT writer{&buffer, false};
    templateWalk_f(&writer, run, template_f, length, &inserts);
    *buffer.writePosition = '\0';
    if (guiInsertSourceClose(&inserts) == 0)
        guiRunDataError(run);
}
