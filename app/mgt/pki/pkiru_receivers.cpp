// Where the retrieval units hand their results: the CRL database, the
// certificate database and the candidate-issuer search.
#include "pkicrli.h"
#include "pkicrtvg.h"
#include "pkiruint.h"

const pkiRuReceiversT pkiRuReceiversReal_g = {crliRetrieved, pkiCertRetrieved, remoteRetrievedRequest};
pkiRuReceiversT pkiRuReceivers_g = pkiRuReceiversReal_g;
