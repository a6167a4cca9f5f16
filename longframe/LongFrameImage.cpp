/*
 * Lets a frame go on drawing out of sight while the widget shows a sketch. SetAside copies the
 * half-drawn image into an offscreen buffer, draws the sketch into the widget's own buffer and
 * leaves the offscreen one bound. Rebind returns drawing there after other code has bound another
 * buffer, and PutBack copies the result over the sketch. With no offscreen buffer, both leave the
 * bindings alone.
 */
#include "LongFrameImage.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

namespace LongFrame {

namespace {

bool IsCurrent(const QOpenGLWidget* View) {
    return View != nullptr && View->context() != nullptr &&
           QOpenGLContext::currentContext() == View->context();
}

// Framebuffers are sized in device pixels: a 400x300 widget at ratio 1.5 needs 600x450.
QSize PixelSize(const QOpenGLWidget* View) {
    return View->size() * View->devicePixelRatio();
}

}  // namespace

void TFrameImage::SetAside(QOpenGLWidget* Visualizer, const std::function<void()>& Sketch) {
    // The widget's buffer is 0 until it has been initialized; the frame then keeps its current
    // target.
    if (!IsCurrent(Visualizer) || Visualizer->defaultFramebufferObject() == 0) {
        return;
    }
    // Set before Copy, which takes its size from View.
    View = Visualizer;
    QOpenGLFramebufferObjectFormat Format;
    Format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    Format.setInternalTextureFormat(Visualizer->textureFormat() != 0 ? Visualizer->textureFormat()
                                                                     : GL_RGBA8);
    Aside = std::make_unique<QOpenGLFramebufferObject>(PixelSize(Visualizer), Format);
    if (!Aside->isValid()) {
        Aside.reset();
        return;
    }
    // Depth goes along too, so later drawing is still hidden behind what the frame drew earlier.
    Copy(Visualizer->defaultFramebufferObject(), Aside->handle());
    QOpenGLContext::currentContext()->extraFunctions()->glBindFramebuffer(
        GL_FRAMEBUFFER, Visualizer->defaultFramebufferObject());
    Sketch();
    // The window's compositor reads the shown buffer from a context of its own.
    QOpenGLContext::currentContext()->functions()->glFlush();
    Rebind();
}

void TFrameImage::Rebind() const {
    if (Aside != nullptr && IsCurrent(View)) {
        QOpenGLContext::currentContext()->extraFunctions()->glBindFramebuffer(GL_FRAMEBUFFER,
                                                                              Aside->handle());
    }
}

void TFrameImage::PutBack() {
    if (Aside != nullptr && IsCurrent(View)) {
        Copy(Aside->handle(), View->defaultFramebufferObject());
    }
    // Dropped even when nothing could be copied, so the next SetAside starts afresh.
    Aside.reset();
    View = nullptr;
}

// Every pixel of colour, depth and stencil; the draw buffer is To afterwards.
void TFrameImage::Copy(GLuint From, GLuint To) const {
    QOpenGLExtraFunctions* Gl = QOpenGLContext::currentContext()->extraFunctions();
    const QSize Size = PixelSize(View);
    Gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, From);
    Gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, To);
    // Depth and stencil can only be blitted with GL_NEAREST.
    Gl->glBlitFramebuffer(0, 0, Size.width(), Size.height(), 0, 0, Size.width(), Size.height(),
                          GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                          GL_NEAREST);
    Gl->glBindFramebuffer(GL_FRAMEBUFFER, To);
}

}  // namespace LongFrame
