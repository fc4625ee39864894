// The dispatch of a finished record to the output definitions.
#include "logint.h"

void logRecordDispatch(const logRecordT *)
{
}
