// The INI cache on a settings file's text: the lines are read as a file is,
// each key is looked up and read, the cache is changed (keys stored and
// deleted, sections and comments added and deleted), and after reading and
// after the changes the text the writer would produce must read back into
// the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mono.h"
#include "sys.h"
#include "utl_memory.h"
#include "utlini.h"
#include "utliniint.h"

namespace {

constexpr char PATH[] = "flash:fuzz.ini";

// Reads the text's lines into a new cache; nullptr when a line is refused.
utlIniT *Load(const std::string &text)
{
    utlIniT *handle = utlIniCacheCreate(PATH);
    if (handle == nullptr) {
        return nullptr;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (utlIniCacheLineRead(handle, text.substr(start, end - start).c_str()) != UTL_INI_OK) {
            utlIniCacheFree(handle);
            return nullptr;
        }
        start = end + 1;
    }
    return handle;
}

std::string Text(utlIniT *handle)
{
    std::string text;
    std::vector<char> line(UTL_INI_BLOCK_MAX + 2);
    for (uint32_t number = 0; number < handle->lineCount; ++number) {
        const utlIniCacheLineT *entry = utlIniLineAt(handle, number);
        if (entry == nullptr || utlIniCacheLineFormat(entry, line.data(), line.size()) < 0) {
            std::fprintf(stderr, "ini_fuzz: line %u cannot be written\n", number);
            std::abort();
        }
        text += std::string(line.data()) + "\n";
    }
    return text;
}

// The writer's text reads back into itself.
void RoundTrip(utlIniT *handle, const char *when)
{
    const std::string text = Text(handle);
    utlIniT *again = Load(text);
    if (again == nullptr || Text(again) != text) {
        std::fprintf(stderr, "ini_fuzz: the text written %s does not read back:\n%s", when, text.c_str());
        std::abort();
    }
    utlIniCacheFree(again);
}

void Queries(utlIniT *handle, std::string *firstSection, std::string *firstKey)
{
    std::string section;
    for (uint32_t number = 0; number < handle->lineCount; ++number) {
        const utlIniCacheLineT *entry = utlIniLineAt(handle, number);
        if (entry->type == UTL_INI_LINE_HEADER) {
            section = entry->text;
            utlIniSectionExists(handle, section.c_str());
            if (firstSection->empty()) {
                *firstSection = section;
            }
        } else if (entry->type == UTL_INI_LINE_KEY && !section.empty()) {
            const std::string key = entry->text;
            uint32_t count = 0;
            utlIniKeyExists(handle, section.c_str(), key.c_str(), &count);
            utlIniKeyInstanceExists(handle, section.c_str(), key.c_str(), count + 1);
            char *value = nullptr;
            if (utlIniKeyGet(handle, section.c_str(), key.c_str(), count, &value) == UTL_INI_OK && value != nullptr) {
                UtlFree(value);
            }
            if (firstKey->empty()) {
                *firstKey = key;
            }
        }
    }
}

void Changes(utlIniT *handle, const std::string &section, const std::string &key)
{
    utlIniFileCommentAdd(handle, "added by the fuzzer");
    utlIniSectionAdd(handle, "fuzz");
    utlIniKeyStore(handle, "fuzz", "name", "value");
    if (!section.empty()) {
        utlIniSectionCommentAdd(handle, section.c_str(), "above the section");
        utlIniKeyStore(handle, section.c_str(), "added", nullptr);
        if (!key.empty()) {
            utlIniKeyStore(handle, section.c_str(), key.c_str(), "again");
            utlIniKeyDelete(handle, section.c_str(), key.c_str(), 1);
        }
        utlIniSectionCommentsDelete(handle, section.c_str());
        utlIniSectionDelete(handle, section.c_str(), 0);
        utlIniSectionDelete(handle, section.c_str(), 1);
    }
    utlIniFileCommentsDelete(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised =
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) && (sysUtilitiesInitialise(), true);
    (void)initialised;
    // A file's lines hold no NUL: the reader stops there.
    const std::string text(reinterpret_cast<const char *>(data), size);
    utlIniT *handle = Load(text.substr(0, text.find('\0')));
    if (handle == nullptr) {
        return 0;
    }
    RoundTrip(handle, "after reading");
    std::string section;
    std::string key;
    Queries(handle, &section, &key);
    Changes(handle, section, key);
    RoundTrip(handle, "after the changes");
    utlIniCacheFree(handle);
    return 0;
}
