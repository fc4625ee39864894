// The storage card's commands: SHOW CARD [COUNTERS], RESET CARD COUNTERS
// and CLEAR CARD TOTALLY. Each fails at once with "Card not found" when no
// card is in the slot.
#pragma once

#include "utlcmd.h"

// SHOW CARD: the card's volume figures, or with COUNTERS its counters.
extern const utlCmdRecordT fileCardShowRecord_g;
// RESET CARD COUNTERS: clears the card's counters.
extern const utlCmdRecordT fileCardResetRecord_g;
// CLEAR CARD TOTALLY: erases the card, after the security-officer check.
extern const utlCmdRecordT fileCardClearRecord_g;
