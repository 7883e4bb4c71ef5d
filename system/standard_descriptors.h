// Standard input, output and error made open before the program opens any
// file: a file given descriptor 0, 1 or 2 would take in the screen, feed
// the keyboard, or receive the warnings meant for standard error.
#pragma once

namespace sys {

// How a closed standard stream is opened on /dev/null.  The logger and the
// export take a closed stream as an empty one (input that ends at once,
// output that goes nowhere), so that a run started with one closed still
// works.  The coder's batch mode is judged by its exit status: a stream the
// caller closed must still fail when it is used, so it is opened against
// its use (standard input for writing, the outputs for reading).
enum class ClosedStream { asEmpty, stillFailing };

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed.  False
// when one stays closed (no /dev/null): the program must not go on, and
// says so as it can (standard error may be the closed one).
bool openStandardDescriptors(ClosedStream closed);

}  // namespace sys
