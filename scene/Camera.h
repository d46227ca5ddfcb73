#pragma once
#include "scene/SceneObject.h"

#include <glm/vec3.hpp>

class Input;

// The free-flying viewer. Holds the view and projection matrices every draw
// uses; moves them from the mouse and the arrow keys in `update`.
//
// Angles are radians; the world is z-up. direction = (cos v sin h,
// cos v cos h, sin v), right = (sin(h - 1.57), cos(h - 1.57), 0),
// up = cross(right, direction); view = lookAt(position, position + direction,
// up); projection = perspective(60 * zoom degrees, width / height, 0.01, 20)
// with the framebuffer's width and height in pixels, rebuilt whenever the
// framebuffer's size or the zoom has changed, so a resized window is never
// stretched.
// Controls (one case per frame, first match wins): the left button looks
// (0.025 rad per pixel the mouse moves), the middle button zooms (0.01 per
// pixel it moves up or down), the right button flies by drag (50 units/s
// while the mouse moves), arrows fly at 10 units/s, 1 and 2 zoom by 0.06 per
// second; otherwise the cursor anchor follows the cursor. The same input
// gives the same result at any frame rate.
// A framebuffer of zero width or height (minimised), or a zoom that gives no
// finite projection, keeps the last good projection.
class Camera : public SceneObject {
public:
    explicit Camera(Input* input);

    void render() override;
    void update(double dt) override;
    void prepare(ShaderProgram* newProgram) override;

    double anchorX = 0.0; // window coordinates the mouse offsets are measured from
    double anchorY = 0.0;
    Input* input = nullptr;
    static constexpr float StartZoom = 1.0f;
    static constexpr float StartVerticalAngle = -3.14f;
    static constexpr float StartHorizontalAngle = 3.14f;
    static constexpr glm::vec3 StartPosition{0.0f, -10.0f, 5.0f};

    float zoom = StartZoom;
    float verticalAngle = StartVerticalAngle;
    float horizontalAngle = StartHorizontalAngle;
    glm::vec3 position = StartPosition;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};

    // Back to the view it starts with (position, angles, zoom); the matrices
    // follow in the next update.
    void resetView();

    glm::vec3 direction() const;
    glm::vec3 right() const;

private:
    void rebuildView();
    // Rebuilds the projection when the framebuffer's size or the zoom differs
    // from the ones it was made with; keeps it when no finite one results.
    void followFramebuffer();

    int projectedWidth = 0; // framebuffer size and zoom of `projection`
    int projectedHeight = 0;
    float projectedZoom = 0.0f;
};
