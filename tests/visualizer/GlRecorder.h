// A GL table that writes every call, with its arguments, to a log in place of drawing.
#pragma once

#include <string>
#include <vector>

#include "GlBinding.h"

namespace GlRecorder {

// One line per call, e.g. "glTranslatef(0.75, 2.5, 0)"; enums in hexadecimal, the
// recorder's own quadric as "q", array pointers as "data" or "null".
extern std::vector<std::string> Log;

// The quadric the recording gluNewQuadric hands out.
GLUquadric* FakeQuadric();

// The recording table; gluNewQuadric hands out FakeQuadric() unless told to fail.
GlBinding::TGlApi Table(bool QuadricCreationFails = false);

// Fills GlBinding::Gl with the recording table for its lifetime and empties the log.
class TScope {
public:
    explicit TScope(bool QuadricCreationFails = false);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

private:
    GlBinding::TGlApi Saved;
};

// The calls that name Function, in order.
std::vector<std::string> CallsOf(const std::string& Function);

}  // namespace GlRecorder
