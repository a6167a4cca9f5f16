/* Preloaded into the program under test in the sanitizer build: dlclose does nothing.
 * Mesa unloads its GL driver when the program closes its X display, just before the
 * leak check at exit; the driver's own allocations then look like leaks from an unknown
 * module that no suppression can name. Kept loaded, they stay reachable or suppressible,
 * and the program's own memory is still checked. */
int dlclose(void* Handle) {
    (void)Handle;
    return 0;
}
