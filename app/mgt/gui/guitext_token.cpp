// The page engine's tokenizer. Each tokenization works on a private copy of
// its text in a pool buffer; the open ones form a stack, so a routine may
// tokenize a text of its own in the middle of its caller's tokenization
// and end it, and the caller goes on where it was.
#include <cstring>

#include "guitext.h"
#include "mono.h"
#include "utlfree.h"

namespace {

struct guiTokenContextT {
    char *buffer;    // the pool buffer holding the copy, NUL-ended
    char *position;  // where the next token starts
};

utlFreeListT tokenFreeList_f;
utlListT tokenStack_f = nullptr;
guiTokenContextT *tokenCurrent_f = nullptr;

// A delimiter is any character of the set; the NUL that ends the copy never is.
bool delimiter_f(char c, const char *delimiters)
{
    return c != '\0' && std::strchr(delimiters, c) != nullptr;
}

void contextEnd_f()
{
    guiTokenContextT *context = reinterpret_cast<guiTokenContextT *>(utlListRemoveFirst(tokenStack_f));
    if (context != nullptr) {
        monoAppBufferFree(context->buffer);
        utlFreeListPut(&tokenFreeList_f, context);
    }
    tokenCurrent_f = reinterpret_cast<guiTokenContextT *>(utlListGetFirst(tokenStack_f));
}

// A new current tokenization of a copy of text, or nullptr when no buffer
// or context record is left.
guiTokenContextT *contextStart_f(const char *text)
{
    char *buffer = static_cast<char *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return nullptr;
    auto *context = static_cast<guiTokenContextT *>(utlFreeListGetZeroed(&tokenFreeList_f));
    if (context == nullptr) {
        monoAppBufferFree(buffer);
        return nullptr;
    }
    const size_t length = strnlen(text, MONO_APP_BUFFER_USER_SIZE - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    context->buffer = buffer;
    context->position = buffer;
    utlListAdd(tokenStack_f, reinterpret_cast<uintptr_t>(context));
    tokenCurrent_f = context;
    return context;
}

}  // namespace

void guiTokenInit()
{
    if (tokenStack_f != nullptr) {
        while (tokenCurrent_f != nullptr)
            contextEnd_f();
        return;
    }
    utlFreeListCreate(&tokenFreeList_f, sizeof(guiTokenContextT));
    tokenStack_f = utlListCreate(UTL_LIST_LIFO, nullptr, nullptr);
    tokenCurrent_f = nullptr;
}

uint32_t guiTokenDepthGet()
{
    return tokenStack_f != nullptr ? utlListCountGet(tokenStack_f) : 0;
}

char *guiTokenGet(const char *text, const char *delimiters, uint32_t mode)
{
    if (mode > GUI_TOKEN_SINGLE || tokenStack_f == nullptr)
        return nullptr;
    if (mode == GUI_TOKEN_END) {
        contextEnd_f();
        return nullptr;
    }
    if (delimiters == nullptr)
        delimiters = "";
    guiTokenContextT *context = text != nullptr ? contextStart_f(text) : tokenCurrent_f;
    if (context == nullptr)
        return nullptr;
    char *position = context->position;
    if (mode == GUI_TOKEN_SINGLE && delimiter_f(*position, delimiters)) {
        *position = '\0';
        context->position = position + 1;
        return position;
    }
    while (delimiter_f(*position, delimiters))
        ++position;
    if (*position == '\0') {
        context->position = position;
        return nullptr;
    }
    char *token = position;
    while (*position != '\0' && !delimiter_f(*position, delimiters))
        ++position;
    if (*position != '\0')
        *position++ = '\0';
    context->position = position;
    return token;
}
