// Preloaded into the tests of the sanitizer run only: dlclose does nothing, so
// a library unloaded at exit (Mesa's driver) keeps its name in the leak
// report at exit, and its suppression by name can match.
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
