// fontconfig leaks a few bytes while it parses its XML configuration on first use; that is the
// library's own and not ours, so LeakSanitizer is told to ignore it in this suite.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
