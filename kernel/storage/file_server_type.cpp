// The table of file types: each extension's class (2 text, 3 core dump) and
// its three flags (0 may be copied off the unit, 1 may be loaded onto it,
// 2 may be opened in the editor).
#include "file_server_int.h"
#include "utl_string.h"

namespace {

constexpr fileTypeT fileTypes_f[FILE_TYPE_COUNT] = {
    {"", 0, {0, 0, 0}},     {"acc", 0, {0, 0, 0}}, {"bin", 0, {0, 1, 0}},
    {"fbr", 0, {0, 1, 0}},  {"cdc", 0, {0, 1, 0}}, {"cer", 0, {1, 1, 0}},
    {"cfg", 2, {1, 1, 1}},  {"chk", 0, {0, 0, 0}}, {"paz", 0, {1, 1, 0}},
    {"rez", 0, {1, 1, 0}},  {"core", 3, {1, 1, 0}}, {"crl", 0, {0, 1, 0}},
    {"crt", 0, {0, 1, 0}},  {"csr", 0, {1, 1, 0}}, {"ddo", 0, {0, 1, 0}},
    {"dhc", 0, {0, 1, 0}},  {"dme", 0, {0, 1, 0}}, {"dmp", 0, {0, 1, 0}},
    {"dmz", 0, {0, 1, 0}},  {"gif", 0, {0, 1, 0}}, {"gui", 0, {0, 1, 0}},
    {"hlp", 0, {0, 1, 0}},  {"htm", 2, {1, 1, 1}}, {"ini", 0, {0, 1, 0}},
    {"ins", 0, {0, 1, 0}},  {"jpg", 0, {0, 1, 0}}, {"key", 0, {1, 1, 0}},
    {"lic", 0, {0, 0, 0}},  {"log", 0, {0, 1, 0}}, {"mds", 2, {1, 1, 1}},
    {"pkg", 0, {1, 1, 0}},  {"pat", 0, {1, 1, 0}}, {"pld", 0, {0, 1, 0}},
    {"rel", 0, {1, 1, 0}},  {"rnd", 0, {0, 0, 0}}, {"rsc", 0, {0, 1, 0}},
    {"scp", 2, {1, 1, 1}},  {"sec", 0, {0, 1, 0}}, {"smc", 0, {0, 1, 0}},
    {"spa", 2, {1, 1, 1}},  {"stk", 0, {0, 0, 0}}, {"txt", 2, {1, 1, 1}},
    {"ucf", 0, {0, 1, 0}},  {"ukf", 0, {0, 0, 0}}, {"upd", 0, {0, 1, 0}},
    {"zip", 0, {1, 1, 0}},
};

}  // namespace

const fileTypeT *FileTypeFind(const char *extension, uint32_t *type)
{
    *type = 0;
    if (extension[0] == '\0')
        return nullptr;
    for (uint32_t number = 1; number < FILE_TYPE_COUNT; ++number) {
        if (UtlStringCaseEqual(extension, fileTypes_f[number].extension)) {
            *type = number;
            return &fileTypes_f[number];
        }
    }
    return nullptr;
}

const fileTypeT *FileTypeGet(uint32_t type)
{
    return type < FILE_TYPE_COUNT ? &fileTypes_f[type] : nullptr;
}
