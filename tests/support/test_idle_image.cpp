// An executable image that runs until it is ended: the tests that install
// and start an image ask for it while it runs.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
