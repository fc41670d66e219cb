// Leak checking in the sanitizer build: fontconfig keeps a cache for the life of the process
// that it never frees; it is not ours to fix. The hook is only read by LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
