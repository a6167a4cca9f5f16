/*
 * Opens an offscreen GL context, binds the shared table GlBinding::Gl to it and draws frames
 * through the View functions. The constructor copies the old table before anything changes it, and
 * binds the new one before the render state is set. Each draw ends by reading the pixels back and
 * flipping them.
 */
#include "OffscreenView.h"

#include <cstring>

#include "GlBinding.h"

namespace Offscreen {

namespace {

const std::string Failure = "Cannot draw without a display: ";

std::unique_ptr<TEglFramebuffer> OpenFramebuffer(int Width, int Height) {
    try {
        return std::make_unique<TEglFramebuffer>(Width, Height);
    } catch (const EOffscreenError& Error) {
        throw EOffscreenError(Failure + Error.what());
    }
}

}  // namespace

TOffscreenView::TOffscreenView(int Width, int Height)
    : Saved(GlBinding::Gl),
      Framebuffer(OpenFramebuffer(Width, Height)),
      ViewWidth(Width),
      ViewHeight(Height) {
    BindTable();
    const auto Bytes = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    FramePixels.resize(Bytes);
    Rows.resize(Bytes);
    View::SetupRenderState();
}

TOffscreenView::~TOffscreenView() {
    // Runs before the members are destroyed, so the table is put back while the context still
    // exists.
    GlBinding::Gl = Saved;
}

// The table's entries from this context; the GLU entries from GLU, as the visualizer has
// them.
void TOffscreenView::BindTable() {
    using namespace GlBinding;
    ResetToStubs();
    if (!LoadLibraries()) {
        // A constructor that throws never reaches the destructor, so the table is restored here.
        Gl = Saved;
        throw EOffscreenError(Failure + GlLibraryName + " cannot be loaded");
    }
    BindGlFunctions(TEglFramebuffer::Resolve);
}

void TOffscreenView::SetLighting(bool On) {
    View::SetLighting(On);
}

void TOffscreenView::Draw(const View::TViewAngles& Angles, const std::function<void()>& BallPass) {
    View::DrawView(ViewWidth, ViewHeight, Angles, BallPass);
    ReadPixels();
}

void TOffscreenView::ReadPixels() {
    Framebuffer->ReadColour(Rows.data());
    const std::size_t Stride = static_cast<std::size_t>(ViewWidth) * 4;
    // With a height of 3, row 0 is copied from row 2 of Rows, and row 1 from row 1.
    for (int Row = 0; Row < ViewHeight; ++Row) {
        std::memcpy(FramePixels.data() + Stride * static_cast<std::size_t>(Row),
                    Rows.data() + Stride * static_cast<std::size_t>(ViewHeight - 1 - Row), Stride);
    }
}

}  // namespace Offscreen
