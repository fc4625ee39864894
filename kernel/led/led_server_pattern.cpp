// The built-in blink patterns, the handles of runs and groups, and the end
// of a context's runs and groups.
#include <iterator>

#include "led_server_pattern_int.h"

namespace {

constexpr uint32_t shortMs_f = 150;
constexpr uint32_t longMs_f = 500;
constexpr uint32_t dashMs_f = 300;
constexpr uint32_t burnInLitMs_f = 9900;
constexpr uint32_t burnInDarkMs_f = 100;
constexpr uint32_t testLitMs_f = 3000;

// count times (lit litMs, dark darkMs); darkMs 0 leaves the dark step out.
struct phraseT {
    uint32_t count;
    uint32_t litMs;
    uint32_t darkMs;
};

struct patternDescriptionT {
    const char *name;
    const phraseT *phrases;
    uint32_t phraseCount;
    const char *morse;  // in place of phrases: letters of dots and dashes, blank-separated
};

constexpr phraseT heatSinkFan_f[] = {{1, shortMs_f, longMs_f}};
constexpr phraseT envmon_f[] = {{2, shortMs_f, shortMs_f}, {1, shortMs_f, longMs_f}};
constexpr phraseT temperature_f[] = {{5, shortMs_f, shortMs_f}, {1, shortMs_f, longMs_f}};
constexpr phraseT noMemory_f[] = {{1, longMs_f, longMs_f}};
constexpr phraseT wrongMemory_f[] = {{10, longMs_f, longMs_f}};
constexpr phraseT burnIn_f[] = {{10, burnInLitMs_f, burnInDarkMs_f}};
constexpr phraseT test_f[] = {{1, testLitMs_f, 0}};

// The word "FLASHCARDS" (F ..-. L .-.. A .- S ... H .... C -.-. A .- R .-.
// D -.. S ...): ten letters of 32 symbols, so 64 steps.
constexpr char morseWord_f[] = "..-. .-.. .- ... .... -.-. .- .-. -.. ...";

constexpr patternDescriptionT descriptions_f[] = {
    {LED_PATTERN_NAMES[0], heatSinkFan_f, std::size(heatSinkFan_f), nullptr},
    {LED_PATTERN_NAMES[1], envmon_f, std::size(envmon_f), nullptr},
    {LED_PATTERN_NAMES[2], temperature_f, std::size(temperature_f), nullptr},
    {LED_PATTERN_NAMES[3], noMemory_f, std::size(noMemory_f), nullptr},
    {LED_PATTERN_NAMES[4], wrongMemory_f, std::size(wrongMemory_f), nullptr},
    {LED_PATTERN_NAMES[5], burnIn_f, std::size(burnIn_f), nullptr},
    {LED_PATTERN_NAMES[6], nullptr, 0, morseWord_f},
    {LED_PATTERN_NAMES[7], test_f, std::size(test_f), nullptr},
};
static_assert(std::size(descriptions_f) == LED_PATTERN_COUNT);

// Lit steps light element 0; dark steps carry no value.
constexpr ledValueT litValue_f = {LED_VALUE_BY_INDEX, 0};

// Byte-wise name order, as the patterns are looked up.
std::map<std::string, ledPatternT> patterns_f;

constexpr uint32_t handleLast_f = 0x7FFFFFFF;
uint32_t handleCounter_f = 0;

void stepAdd(ledPatternT *pattern, bool lit, uint32_t durationMs)
{
    pattern->steps.push_back({lit ? 1u : 0u, lit ? litValue_f : ledValueT{}, durationMs});
}

// A dot is lit short, a dash lit long; after each symbol a short dark, after
// a letter's last one a long dark.
void morseSteps(const char *letters, ledPatternT *pattern)
{
    for (const char *symbol = letters; *symbol != '\0'; ++symbol) {
        if (*symbol == ' ')
            continue;
        stepAdd(pattern, true, *symbol == '-' ? dashMs_f : shortMs_f);
        const bool letterEnds = symbol[1] == ' ' || symbol[1] == '\0';
        stepAdd(pattern, false, letterEnds ? longMs_f : shortMs_f);
    }
}

ledPatternT patternMake(const patternDescriptionT &description)
{
    ledPatternT pattern = {description.name, {}};
    if (description.morse != nullptr)
        morseSteps(description.morse, &pattern);
    for (uint32_t index = 0; index < description.phraseCount; ++index) {
        const phraseT &phrase = description.phrases[index];
        for (uint32_t count = 0; count < phrase.count; ++count) {
            stepAdd(&pattern, true, phrase.litMs);
            if (phrase.darkMs != 0)
                stepAdd(&pattern, false, phrase.darkMs);
        }
    }
    return pattern;
}

// The entry of that handle in the given map (runs or groups) of either
// context, or null.
template <typename itemT>
itemT *handleFind(std::map<uint32_t, itemT *> ledContextT::*member, uint32_t handle)
{
    for (uint32_t index : {LED_CONTEXT_NORMAL, LED_CONTEXT_AUXILIARY}) {
        const ledContextT *context = LedContextGet(index);
        if (context == nullptr)
            continue;
        const auto &items = context->*member;
        const auto found = items.find(handle);
        if (found != items.end())
            return found->second;
    }
    return nullptr;
}

bool handleUsed(uint32_t handle)
{
    return handleFind(&ledContextT::runs, handle) != nullptr ||
           handleFind(&ledContextT::groups, handle) != nullptr;
}

}  // namespace

uint32_t LedPatternsCreate()
{
    patterns_f.clear();
    for (const patternDescriptionT &description : descriptions_f)
        if (!patterns_f.emplace(description.name, patternMake(description)).second)
            return LED_FAILURE;
    return LED_DONE;
}

void LedPatternsDestroy() { patterns_f.clear(); }

const ledPatternT *LedPatternFind(const char *name)
{
    const auto found = patterns_f.find(name);
    return found == patterns_f.end() ? nullptr : &found->second;
}

uint32_t LedPatternHandleNext()
{
    do
        handleCounter_f = handleCounter_f >= handleLast_f ? 1 : handleCounter_f + 1;
    while (handleUsed(handleCounter_f));
    return handleCounter_f;
}

ledPatternRunT *LedRunFind(uint32_t handle) { return handleFind(&ledContextT::runs, handle); }

ledGroupT *LedGroupFind(uint32_t handle) { return handleFind(&ledContextT::groups, handle); }

void LedContextPatternsDestroy(ledContextT *context)
{
    while (!context->groups.empty())
        LedGroupDestroy(context->groups.begin()->second);
    while (!context->runs.empty())
        LedRunFree(context->runs.begin()->second);
}
