// A test run alone here ends with a plugin's thread-local block already unloaded, and the leak
// checker then crashes reading the main thread's stale entry for it ("Tracer caught signal
// 11") although the test passed. Thread-local blocks are therefore not scanned; what only they
// keep alive is glib's per-thread data, which the suppressions of the tests that draw leave
// out. The hook is only read by LeakSanitizer.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
