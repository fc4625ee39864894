// The USM user table as MIB objects (usmUserTable): its columns read, and
// written by SETs that create users, clone them from active users and
// change their keys.
#pragma once

#include <cstdint>

// The result a set function of usmUserOwnAuthKeyChange or
// usmUserOwnPrivKeyChange gives in the check phase once it recorded the
// row's user: the SET processing then lets only that user go on.
inline constexpr uint32_t USM_OWN_KEY_CHANGE = 20;

// The user name the last own-key check recorded ("" when none).
const char *usmOwnKeyChangeNameGet();
void usmOwnKeyChangeNameClear();
