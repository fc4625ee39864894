// What the object displays share: the lines every detail view starts
// with, the texts of the enumerated settings, the empty-list message and
// the trunk and port group lines of a policy.
#pragma once

#include <cstdint>

#include "qos.h"

namespace qosShowObj {

inline constexpr uint32_t RULE = 78;
inline constexpr uint32_t NUMBER_COLUMN = 5;
inline constexpr uint32_t DESCRIPTION_WIDTH = 15;

// "\r\n " and the number padded to the description's column, then the
// description in its column: the start of every list row.
void rowStart(uint32_t handle, uint32_t key, const char *description);
// The object's active index, while the TRACE option is on ("None" when
// it is not active); the identifier and description lines.
void activeIndex(uint32_t handle, uint32_t index);
void identity(uint32_t handle, uint32_t key, const char *description);
// "There are no <what> to display".
void nothingToDisplay(uint32_t handle, const char *what);

const char *yesNo(uint32_t value);
const char *premarkingText(uint32_t value);  // "None" for anything but 0 and 1
const char *remarkingText(uint32_t value);

// The labelled lines whose -3 prints nothing: a number or "None" for -1,
// and a rate or a byte count (%R) or "None" for -1.
void numberLine(uint32_t handle, const char *label, uint32_t value);
void keyLine(uint32_t handle, const char *label, uint32_t key);  // an object's number
void rateLine(uint32_t handle, const char *label, const char *noneLabel, uint32_t kbps);
void bytesLine(uint32_t handle, const char *label, uint32_t bytes);

// The trunk and port group entries of the policy's ports, newest first;
// list form after column (continued at column 43), detail form each on
// lines of its own (continued at column 28). True when one was printed.
bool policyTrunkLines(uint32_t handle, const qosPolicyT &policy, bool detail, uint32_t *column);
bool policyGroupLines(uint32_t handle, const qosPolicyT &policy, bool detail, uint32_t *column);

}  // namespace qosShowObj
