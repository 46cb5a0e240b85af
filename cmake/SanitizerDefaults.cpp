// Built into every program of a sanitizer or fuzzing build: the sanitizers' defaults, so that the
// tests, the tools the build runs and the fuzz targets need no environment. Settings in ASAN_OPTIONS,
// UBSAN_OPTIONS and LSAN_OPTIONS still override them.

extern "C" {

const char *__asan_default_options()
{
    // print_suppressions=0: a program whose standard error a test compares says nothing of the leaks
    // suppressed below.
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:print_suppressions=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

// Leaks reported only where a library keeps memory it never frees; none of our code is listed.
// glibc's setlocale keeps the locale path list (LOCPATH) it builds with argz_add_sep. fontconfig's reading
// of its configuration (FcInit, which the start runs on a thread of its own and Qt's font list runs too)
// leaves a few hundred bytes that nothing points to in every process: a bare FcInit() shows them. Its frames
// carry no frame pointers, so the library is named, not the function.
const char *__lsan_default_suppressions()
{
    return "leak:argz_add_sep\nleak:libfontconfig.so\n";
}

} // extern "C"
