// The configuration merge of the stack's configuration sync, in-process.
#pragma once

// Prints the merge time of 2 and 4 hosts' scripts of 1k and 10k lines.
void mergeBench();
