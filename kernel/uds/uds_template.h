// The component templates of the boards the unit discovery configures: per
// board type a list of class groups, each with its class, its template
// component records and optionally a customiser. A record begins {u32
// length, u32 class-specific word, u32 instance (assigned at
// configuration), u32 class, ..., u32 template-local number at byte 20,
// name text at byte 28}; a record refers to other components by class and
// template-local number in the words its references name, which the
// configuration resolves to instances (first among the board's own
// components, then among its parent board's).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "utl_types.h"

inline constexpr uint32_t UDS_CLASS_COUNT = 23;  // classes 0 to 22
// Where a record holds its instance (written when it is recorded) and its
// template-local number.
inline constexpr uint32_t UDS_TEMPLATE_INSTANCE_OFFSET = 8;
inline constexpr uint32_t UDS_TEMPLATE_LOCAL_OFFSET = 20;
inline constexpr uint32_t UDS_TEMPLATE_NAME_OFFSET = 28;

// Writes the header of a component record of `size` bytes at `record`:
// its length, instance, class and name (cut to end before `nameEnd`, NUL
// included, the rest of the name's field zeroed).
void UdsRecordHeaderWrite(uint8_t *record, uint32_t size, uint32_t instance,
                          uint32_t componentClass, const std::string &name, uint32_t nameEnd);

// A word of a record that holds the template-local number of a component
// of another class (or of its own).
struct udsReferenceT {
    uint32_t offset;
    uint32_t componentClass;
};

struct udsTemplateRecordT {
    std::vector<uint8_t> bytes;
    std::vector<udsReferenceT> references;
};

// Builds the record the configuration adds from a template record and the
// bay record of the bay the board sits in (null for a main board); FALSE
// fails the board's configuration.
using udsCustomiserT = BOOL (*)(const std::vector<uint8_t> &bayRecord,
                                const udsTemplateRecordT &templateRecord,
                                std::vector<uint8_t> *record);

struct udsClassGroupT {
    uint32_t componentClass;
    std::vector<udsTemplateRecordT> records;
    udsCustomiserT customiser = nullptr;
};

struct udsTemplateSetT {
    std::vector<udsClassGroupT> groups;
};

// The template set of a board type: the standard main-board set (255, 270,
// 280), the set of type 271, an expansion module's (265 to 267, 272 to
// 274, 279) or a power supply's; nullptr for a type without one.
const udsTemplateSetT *UdsTemplateSetGet(uint32_t boardType);

// The 4504-byte switch-chip device table templates (class 20) of a main
// board (two) or a module (one), before their variant is set.
inline constexpr uint32_t UDS_SWITCH_TABLE_SIZE = 4504;

// The expansion modules' I2C device customiser (their class-11 groups):
// the bay's route list in front of the template's own.
BOOL UdsModuleI2cCustomise(const std::vector<uint8_t> &bayRecord,
                           const udsTemplateRecordT &templateRecord,
                           std::vector<uint8_t> *record);

// The expansion modules' uplink port customiser (their class-22 groups):
// the carrier id becomes the cage number of the uplink cage (the record's
// template-local number, 1 or 2) in the bay.
BOOL UdsModuleCarrierCustomise(const std::vector<uint8_t> &bayRecord,
                               const udsTemplateRecordT &templateRecord,
                               std::vector<uint8_t> *record);
