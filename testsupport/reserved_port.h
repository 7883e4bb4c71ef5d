// A loopback port for a server a test starts.
#pragma once

namespace testsupport {

// A TCP port on 127.0.0.1 that no other test of this machine is given while
// this process lives, even while its server is stopped and started again.
// Ports the kernel hands out for port 0 can be handed to another test the
// moment the first lets go of them; these come from below the kernel's own
// range, each held by a lock file that goes with the process.  Throws
// std::runtime_error when none is left.
// QSOKEEPER_TEST_PORTS=FIRST-LAST narrows the range (a shared machine can
// give each user one of their own).
int reservedPort();

}  // namespace testsupport
