/* Preloaded into a test program: while BALLBOX_FSYNC_FAILS is set in the environment,
   fsync fails with EIO, as on a disk that cannot take the data; otherwise it is the
   C library's own. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>

int fsync(int Descriptor) {
    static int (*Next)(int) = NULL;
    if (getenv("BALLBOX_FSYNC_FAILS") != NULL) {
        errno = EIO;
        return -1;
    }
    if (Next == NULL) {
        Next = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    }
    return Next(Descriptor);
}
