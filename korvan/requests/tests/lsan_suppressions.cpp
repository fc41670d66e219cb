// Leak checking in the sanitizer build: fontconfig keeps a cache for the life of the process
// that it never frees; it is not ours to fix. The hooks are only read by LeakSanitizer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n";
}

// A test run alone here ends with a plugin's thread-local block already unloaded, and the leak
// checker then crashes reading the main thread's stale entry for it ("Tracer caught signal
// 11") although the test passed. Thread-local blocks are therefore not scanned; what only they
// keep alive is glib's per-thread data, suppressed above.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
