#pragma once

/** A loopback TCP port that nothing listens on at the moment of the call. */
int findUnusedLoopbackPort();
