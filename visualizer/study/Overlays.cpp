#include "Overlays.h"

#include <unordered_set>

#include "GlBinding.h"

namespace Study {

namespace {

// Flat lines whatever the lighting. The lighting and the colour tracking are off while
// the lines are drawn, so their colours never reach the material; the current colour is
// put back before the tracking is, since switching it on copies that colour into the
// material.
class TFlatLines {
public:
    TFlatLines() {
        using namespace GlBinding;
        Gl.glGetDoublev(GL_CURRENT_COLOR, Colour);
        Gl.glPushAttrib(GL_ENABLE_BIT);
        Gl.glDisable(GL_LIGHTING);
        Gl.glDisable(GL_COLOR_MATERIAL);
    }
    ~TFlatLines() {
        using namespace GlBinding;
        Gl.glColor3f(static_cast<float>(Colour[0]), static_cast<float>(Colour[1]),
                     static_cast<float>(Colour[2]));
        Gl.glPopAttrib();
    }
    TFlatLines(const TFlatLines&) = delete;
    TFlatLines& operator=(const TFlatLines&) = delete;

private:
    GlBinding::GLdouble Colour[4] = {1, 1, 1, 1};  // GL's own start value
};

}  // namespace

void DrawVelocityArrows() {
    using namespace GlBinding;
    if (BallEngine::BallHead == nullptr) {
        return;
    }
    TFlatLines Flat;
    Gl.glColor3f(1.0f, 0.85f, 0.2f);
    Gl.glBegin(GL_LINES);
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        // A speed is subtracted from the position at every step.
        Gl.glVertex3f(static_cast<float>(Ball->X), static_cast<float>(Ball->Y), 0.0f);
        Gl.glVertex3f(static_cast<float>(Ball->X - ArrowSteps * Ball->SpeedX),
                      static_cast<float>(Ball->Y - ArrowSteps * Ball->SpeedY), 0.0f);
    }
    Gl.glEnd();
}

void TTrails::Record() {
    Prune();
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        std::deque<TPoint>& Trail = Trails[Ball];
        Trail.push_back({static_cast<float>(Ball->X), static_cast<float>(Ball->Y)});
        if (Trail.size() > Length) {
            Trail.pop_front();
        }
    }
}

void TTrails::Prune() {
    if (Trails.empty()) {
        return;
    }
    std::unordered_set<const BallEngine::TBall*> Present;
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        Present.insert(Ball);
    }
    std::erase_if(Trails, [&](const auto& Entry) { return !Present.contains(Entry.first); });
}

void TTrails::Draw() const {
    using namespace GlBinding;
    if (Trails.empty()) {
        return;
    }
    TFlatLines Flat;
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        const auto Found = Trails.find(Ball);
        if (Found == Trails.end() || Found->second.size() < 2) {
            continue;
        }
        const std::deque<TPoint>& Trail = Found->second;
        Gl.glBegin(GL_LINE_STRIP);
        for (std::size_t I = 0; I < Trail.size(); ++I) {
            const float Fade = static_cast<float>(I + 1) / static_cast<float>(Trail.size());
            Gl.glColor3f(static_cast<float>(Ball->ColorR) * Fade,
                         static_cast<float>(Ball->ColorG) * Fade,
                         static_cast<float>(Ball->ColorB) * Fade);
            Gl.glVertex3f(Trail[I].X, Trail[I].Y, 0.0f);
        }
        Gl.glEnd();
    }
}

}  // namespace Study
