// fontconfig keeps its default configuration for the life of the process; the leak checker
// must not count it against the font tests, whatever suppressions the test runner passes.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
