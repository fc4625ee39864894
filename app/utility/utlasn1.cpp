// The ASN.1 builder and scanner's start-up.
#include "utlasn1.h"

void utlAsn1Init() {}
