// Leak checking in the sanitizer build, for every test program that draws with Qt: fontconfig
// keeps a cache for the life of the process, and glib per-thread data, that they never free;
// neither is ours to fix. The hook is only read by LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n";
}
