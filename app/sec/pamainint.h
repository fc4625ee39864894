// What the port-authentication core's own files share: setting up the
// record lists at module start.
#pragma once

#include "paint.h"

// The port list, by ascending ifIndex.
void paPortListCreate();
// The attached-supplicant list (by ifIndex, then MAC) and the configured
// supplicant MACs (first in first out).
void paSuppListsCreate();
