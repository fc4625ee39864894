// The IP address cache as the interface and route code reach it: drops the
// cached classifications of a logical interface, or all of them. The cache
// itself is not kept yet, so there is nothing to drop.
#pragma once

struct ipLogIntT;

void ipAddressCacheDeleteByLogInt(const ipLogIntT *logInt);
void ipAddressCacheFlush();
