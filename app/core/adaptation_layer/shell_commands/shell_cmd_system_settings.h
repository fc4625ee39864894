// The System settings kept by the System commands besides the system group
// block: territory (and the board's default one) and the distinguished name.
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct utlAsn1DnAttrT;

inline constexpr uint32_t SYS_TERRITORY_NONE = 0;
inline constexpr uint32_t SYS_TERRITORY_MAX = 7;

// AUSTRALIA 1, NEWZEALAND 2, EUROPE 3, JAPAN 4, USA 5, CHINA 6, KOREA 7.
extern const utlKeywordT sysTerritoryKeywords_g[];

void sysTerritorySet(uint32_t territory);
// The board's default territory (none until the board tells one).
uint32_t sysTerritoryDefaultGet();
void sysTerritoryDefaultSet(uint32_t territory);
// The keyword of a territory without its count byte; "" for none.
const char *sysTerritoryName(uint32_t territory);

// The parsed distinguished name, nullptr when not set.
const utlAsn1DnAttrT *sysDistNameGet();
// Frees the current list and keeps this one (nullptr clears the name).
void sysDistNameReplace(utlAsn1DnAttrT *list);
// The name as text (at most size - 1 characters, "" when not set); its length.
inline constexpr uint32_t SYS_DIST_NAME_TEXT_SIZE = 254;
uint32_t sysDistNameFormat(char *buffer, uint32_t size);
