// Time for tests that drive the director by hand (DirectorSteps.h).
#include "DirectorSteps.h"

#include <algorithm>

#include "engine/Director.h"

namespace vt {

void stepDirector(float seconds, float dt) {
    eng::Director* director = eng::Director::getInstance();
    double left = seconds;
    while (left > 1e-7) {
        const float d = static_cast<float>(std::min<double>(dt, left));
        director->mainLoopStep(d, nullptr);
        left -= d;
    }
}

}  // namespace vt
