// The System settings that live outside the system group block: the
// territory and the distinguished name, with the territory keywords that
// SET SYSTEM reads and the configuration and SHOW SYSTEM print.
#include "shell_cmd_system.h"
#include "shell_cmd_system_settings.h"
#include "utlasn1.h"
#include "utlcmd.h"

namespace {

constexpr uint8_t EXACT = 1;

uint32_t territory_f = SYS_TERRITORY_NONE;
uint32_t defaultTerritory_f = SYS_TERRITORY_NONE;
utlAsn1DnAttrT *distinguishedName_f = nullptr;

}  // namespace

const utlKeywordT sysTerritoryKeywords_g[] = {
    {"\006AUSTRALIA", EXACT, 0, 1},
    {"\004NEWZEALAND", EXACT, 0, 2},
    {"\003EUROPE", EXACT, 0, 3},
    {"\003JAPAN", EXACT, 0, 4},
    {"\003USA", EXACT, 0, 5},
    {"\003CHINA", EXACT, 0, 6},
    {"\003KOREA", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};

uint32_t sysTerritoryGet()
{
    return territory_f;
}

void sysTerritorySet(uint32_t territory)
{
    territory_f = territory <= SYS_TERRITORY_MAX ? territory : SYS_TERRITORY_NONE;
}

uint32_t sysTerritoryDefaultGet()
{
    return defaultTerritory_f;
}

void sysTerritoryDefaultSet(uint32_t territory)
{
    defaultTerritory_f = territory <= SYS_TERRITORY_MAX ? territory : SYS_TERRITORY_NONE;
}

const char *sysTerritoryName(uint32_t territory)
{
    const char *name = utlCmdKeywordNameGet(territory, sysTerritoryKeywords_g);
    return name != nullptr ? name : "";
}

const utlAsn1DnAttrT *sysDistNameGet()
{
    return distinguishedName_f;
}

void sysDistNameReplace(utlAsn1DnAttrT *list)
{
    if (distinguishedName_f != nullptr)
        utlAsn1DnFree(distinguishedName_f);
    distinguishedName_f = list;
}

uint32_t sysDistNameFormat(char *buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    if (distinguishedName_f == nullptr)
        return 0;
    return utlAsn1DnFormat(buffer, distinguishedName_f, size);
}
