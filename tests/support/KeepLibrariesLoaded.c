/* Preloaded into the program under test in the sanitizer build: a library, once
   loaded, stays loaded until the process ends. The Mesa GL driver is otherwise
   unloaded when the X display closes, and the leak checker at exit then reports the
   driver's still-referenced memory as leaks from an unknown module. */
int dlclose(void* Handle) {
    (void)Handle;
    return 0;
}
