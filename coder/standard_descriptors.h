#pragma once

namespace coder {

// Makes sure descriptors 0, 1 and 2 are open, so that no file the program
// opens later becomes one of its standard streams (a closed standard error
// would otherwise let warnings land in an output file).  Each closed one is
// opened on /dev/null against its use: standard input for writing, the
// outputs for reading, so that using a stream the caller closed still fails
// as it did, instead of reading or writing nothing.  Call first in main.
void ensure_standard_descriptors();

}  // namespace coder
