// The start-ups the engine module runs once its core's tables exist, in
// this order: STAC, predictor, DES, RSA, Diffie-Hellman, HMAC, SSL, then
// the key store. Each registers what it provides.
#include "encodes.h"
#include "encodh.h"
#include "encohmac.h"
#include "encoint.h"
#include "encokey.h"
#include "encopred.h"
#include "encorsa.h"
#include "encossl.h"
#include "encostac.h"

const encoStartT encoStartList_g[] = {
    encoStacInit,
    encoPredInit,
    encoDesInit,
    encoRsaStart,
    encoDhStart,
    encoHmacStart,
    encoSslInit,
    encoKeyStart,
    nullptr,
};
