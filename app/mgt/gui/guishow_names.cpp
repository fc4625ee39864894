// The name tables of the SHOW GUI displays, indexed by the number the
// resource file stores.
#include <array>
#include <cstddef>

#include "guishow.h"

namespace {

constexpr char UNKNOWN[] = "Unknown";

template <size_t N>
const char *nameOf_f(const std::array<const char *, N> &table, uint32_t index)
{
    return index < N ? table[index] : UNKNOWN;
}

constexpr std::array<const char *, 8> RESOURCE_TYPES_f = {
    "Internet/Office Connection", "ZKT LNS", "Layer 3 Switch", "Firewall", "Terminal Server", "Router", "Switch",
    "Device"};
constexpr std::array<const char *, 14> LANGUAGES_f = {"English", "French",   "German",  "Japanese", "Korean",
                                                      "Spanish", "Italian",  "Mandarin", "Russian", "Dutch",
                                                      "Portugese", "Arabic", "Hindi",   "Polak"};
constexpr std::array<const char *, 3> PAGE_ACCESS_f = {"None", "Single", "Multi"};
constexpr std::array<const char *, 4> PAGE_MODES_f = {"None", "Non_local", "Wiz_add", "Wiz_set"};
// Type 6 has no name.
constexpr std::array<const char *, 8> PAGE_TYPES_f = {"None", "Content", "Pop-up", "Help",
                                                      "Control", "Inline", "", "User"};
// Each type number is named after what it holds: 5 is a file and 7 a list
// variable, which the rest of the display treats them as; the names that
// would stand there by position ("Value", "IP Byte") go to 4 and 6.
constexpr std::array<const char *, 9> VARIABLE_TYPES_f = {"None",  "String", "ISDN Number", "IP Number", "Value",
                                                          "File",  "IP Byte", "List",       "IP Byte1"};
constexpr std::array<const char *, 4> REQUIREMENTS_f = {"None", "Required", "Dependent", "Optional"};
constexpr std::array<const char *, 3> CHECK_TYPES_f = {"None", "Length", "Range"};

}  // namespace

const char *guiShowResourceTypeName(uint32_t type) { return nameOf_f(RESOURCE_TYPES_f, type); }
const char *guiShowLanguageName(uint32_t language) { return nameOf_f(LANGUAGES_f, language); }
const char *guiShowPageAccessName(uint32_t access) { return nameOf_f(PAGE_ACCESS_f, access); }
const char *guiShowPageModeName(uint32_t mode) { return nameOf_f(PAGE_MODES_f, mode); }
const char *guiShowPageTypeName(uint32_t type) { return nameOf_f(PAGE_TYPES_f, type); }
const char *guiShowVariableTypeName(uint32_t type) { return nameOf_f(VARIABLE_TYPES_f, type); }
const char *guiShowRequirementName(uint32_t requirement) { return nameOf_f(REQUIREMENTS_f, requirement); }
const char *guiShowCheckTypeName(uint32_t checkType) { return nameOf_f(CHECK_TYPES_f, checkType); }
