// Script records: creating and freeing them, and the line operations the
// interpreter and the editing commands use.
#include <cstring>

#include "scrint.h"

scrScriptT *scrScriptCreate(const char *name)
{
    auto *script = new scrScriptT{};
    if (name != nullptr)
        std::strncpy(script->name, name, SCR_SCRIPT_NAME_SIZE - 1);
    return script;
}

void scrScriptFree(scrScriptT *script)
{
    if (script == nullptr)
        return;
    if (script->stepTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&script->stepTimer);
    delete script;
}

const std::string *scrLineNext(scrScriptT *script)
{
    if (script->current >= script->lines.size()) {
        script->current = 0;
        return nullptr;
    }
    return &script->lines[script->current++];
}

uint32_t scrLineInsert(scrScriptT *script, const char *text, uint32_t position)
{
    if (text == nullptr || position < 1 || position > script->lines.size() + 1)
        return 0;
    const size_t length = strnlen(text, SCR_SCRIPT_LINE_MAX);
    script->lines.insert(script->lines.begin() + (position - 1), std::string(text, length));
    return 1;
}

uint32_t scrLineDelete(scrScriptT *script, uint32_t position)
{
    if (position < 1 || position > script->lines.size())
        return 0;
    script->lines.erase(script->lines.begin() + (position - 1));
    return 1;
}
