// The ASN.1 builder and scanner's start-up.
#pragma once

// Creates the builder's and scanner's free lists; nothing needs them yet.
void utlAsn1Init();
