// A shared library that is not a call-book library: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int SomethingElse() {
    return 1;
}
