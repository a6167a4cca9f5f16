// The image of a long frame. When a frame turns long its image is half drawn (cleared,
// and only some balls on it), and the notice shows it as it is. From then on the frame
// draws into a buffer of its own, a copy of the image so far, while the visualizer shows
// a sketch of the world as it now is: the balls where they stand and the box. At the end
// the frame's image is copied back, so that the frame shows exactly what it would have
// shown in one go.
#pragma once

#include <QOpenGLFramebufferObject>
#include <QOpenGLWidget>
#include <QPointer>

#include <functional>
#include <memory>

namespace LongFrame {

class TFrameImage {
public:
    // Sets the frame's own buffer aside and draws Sketch into the shown one; nothing when
    // Visualizer's context is not current.
    void SetAside(QOpenGLWidget* Visualizer, const std::function<void()>& Sketch);
    // Binds the frame's buffer again after the event loop may have bound another.
    void Rebind() const;
    // Copies the frame's image into the shown buffer and draws on there.
    void PutBack();

private:
    void Copy(GLuint From, GLuint To) const;

    QPointer<QOpenGLWidget> View;
    std::unique_ptr<QOpenGLFramebufferObject> Aside;
};

}  // namespace LongFrame
