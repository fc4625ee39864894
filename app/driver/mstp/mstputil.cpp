// MSTP tree names: "CIST" for tree 0 and "MSTI" followed by the id for the
// MSTIs 1 to 4094, in any case.
#include <cstdio>

#include "mstp.h"
#include "utlstr.h"

uint32_t mstpTreeNameParse(const char *name, uint32_t *treeId)
{
    if (name == nullptr)
        return 0;
    if (utlStrCaseCmp(name, "CIST") == 0) {
        *treeId = MSTP_CIST_ID;
        return 1;
    }
    if (utlStrNCaseCmp(name, "MSTI", 4) != 0 || name[4] == '\0')
        return 0;
    uint32_t id = 0;
    for (const char *p = name + 4; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || id > MSTP_TREE_ID_MAX)
            return 0;
        id = id * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (id < 1 || id > MSTP_TREE_ID_MAX)
        return 0;
    *treeId = id;
    return 1;
}

uint32_t mstpApiTreeNameValid(const char *name)
{
    uint32_t id = 0;
    return mstpTreeNameParse(name, &id);
}

uint32_t mstpTreeNameGet(uint32_t treeId, char *name)
{
    if (treeId > MSTP_TREE_ID_MAX)
        return 0;
    if (treeId == MSTP_CIST_ID)
        std::snprintf(name, MSTP_TREE_NAME_SIZE, "CIST");
    else
        std::snprintf(name, MSTP_TREE_NAME_SIZE, "MSTI%u", treeId);
    return 1;
}
