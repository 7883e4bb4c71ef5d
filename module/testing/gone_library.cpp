// A library that a stray module needs and the test does not copy.
int goneLibraryValue() { return 1; }
