// Mesa unloads its GL driver when the program ends, before the leak check runs: the
// driver's own allocations then have no module name and slip past the suppressions of
// system libraries. Keeping the loaded driver in memory to the end lets them be named.
#pragma once

namespace VisualizerTest {

// Marks the GL driver libraries loaded so far as never to be unloaded.
void KeepGlDriverLoaded();

}  // namespace VisualizerTest
