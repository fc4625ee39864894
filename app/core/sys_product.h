// Build configuration of the product: the maker's three private enterprise
// numbers (families A, B and other), the maker's text, and the enterprise
// prefixes derived from them. A build for another maker changes these.
#pragma once

#include <cstdint>
#include <iterator>

inline constexpr uint32_t SYS_ENTERPRISE_E1 = 32473;
inline constexpr uint32_t SYS_ENTERPRISE_E2 = 32474;
inline constexpr uint32_t SYS_ENTERPRISE_E3 = 32475;
inline constexpr char SYS_MAKER_TEXT[] = "Quillon Networks";

// sysObjectID: the enterprise prefix of the products (8 sub-identifiers)
// and, per board type, the product's two sub-identifiers and the product
// name that begins the system description.
inline constexpr uint32_t SYS_PRODUCT_OID_PREFIX[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 1};
inline constexpr uint32_t SYS_PRODUCT_OID_PREFIX_LENGTH = std::size(SYS_PRODUCT_OID_PREFIX);
struct sysProductT {
    uint16_t boardType;
    uint32_t family;
    uint32_t model;
    const char *name;
};
inline constexpr sysProductT SYS_PRODUCTS[] = {
    {255, 24, 1, "Quillon QL-24"},
};
