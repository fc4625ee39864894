// The IP address cache's invalidations; no classification is cached yet.
#include "ipgaddrc.h"

void ipAddressCacheDeleteByLogInt(const ipLogIntT *) {}

void ipAddressCacheFlush() {}
