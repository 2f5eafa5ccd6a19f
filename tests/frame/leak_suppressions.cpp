// fontconfig leaks a few bytes while it parses its XML configuration on first use (the overlay
// font of the scene finds its face through it); that is the library's own, so LeakSanitizer is
// told to ignore it in this suite.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
