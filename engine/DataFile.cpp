// Placeholder until the data file reader lands.
#include "BallEngine.h"

namespace BallEngine {

void LoadBallsFromFile() { throw EInOutError(2, "File not found"); }

}  // namespace BallEngine
