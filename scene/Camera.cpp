#include "scene/Camera.h"

#include "scene/Input.h"
#include "scene/Keys.h"
#include "scene/Units.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
constexpr float FieldOfViewDegrees = 60.0f;
constexpr float NearPlane = 0.01f;
constexpr float FarPlane = 20.0f;
// Mouse controls act per pixel the cursor moves, held keys per second; both
// give what the camera has always done in a frame of 1/60 s.
constexpr double LookPerPixel = 1.5 / 60.0; // radians per pixel of cursor motion
constexpr double ZoomPerPixel = 0.01;       // middle-button zoom per pixel of vertical motion
constexpr float DragFlightSpeed = 50.0f;    // units per second
constexpr float KeyFlightSpeed = 10.0f;     // units per second
constexpr double ZoomKeyRate = 0.001 * 60.0; // zoom per second a key is held
constexpr float QuarterTurn = 1.57f;
}

void Camera::resetView()
{
    zoom = StartZoom;
    verticalAngle = StartVerticalAngle;
    horizontalAngle = StartHorizontalAngle;
    position = StartPosition;
}

Camera::Camera(Input* input)
    : SceneObject(nullptr, nullptr, nullptr, glm::mat4(1.0f), 0)
    , input(input)
{
    int width = 0;
    int height = 0;
    input->windowSize(width, height);
    projection = glm::mat4(1.0f);
    followFramebuffer();
    anchorX = 0.5 * width;
    anchorY = 0.5 * height;
    rebuildView();
}

void Camera::render() {}

void Camera::prepare(ShaderProgram*) {}

glm::vec3 Camera::direction() const
{
    return glm::vec3(std::cos(verticalAngle) * std::sin(horizontalAngle),
                     std::cos(verticalAngle) * std::cos(horizontalAngle), std::sin(verticalAngle));
}

glm::vec3 Camera::right() const
{
    return glm::vec3(std::sin(horizontalAngle - QuarterTurn), std::cos(horizontalAngle - QuarterTurn), 0.0f);
}

void Camera::rebuildView()
{
    const glm::vec3 forward = direction();
    const glm::vec3 up = glm::cross(right(), forward);
    view = glm::lookAt(position, position + forward, up);
}

void Camera::followFramebuffer()
{
    int width = 0;
    int height = 0;
    input->framebufferSize(width, height);
    if (width == projectedWidth && height == projectedHeight && zoom == projectedZoom)
        return;
    if (width <= 0 || height <= 0)
        return; // minimised: keep the last good projection
    const glm::mat4 candidate = glm::perspective(FieldOfViewDegrees * zoom * DegreesToRadians,
                                                 static_cast<float>(width) / static_cast<float>(height), NearPlane,
                                                 FarPlane);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(candidate[c][r]))
                return; // a zoom of exactly 0 sees nothing: keep the last good projection
    projection = candidate;
    projectedWidth = width;
    projectedHeight = height;
    projectedZoom = zoom;
}

void Camera::update(double dt)
{
    double x = 0.0;
    double y = 0.0;
    input->cursorPos(x, y);
    const float t = static_cast<float>(dt);

    if (input->mouseButtonDown(GLFW_MOUSE_BUTTON_LEFT)) {
        input->setCursorPos(anchorX, anchorY);
        verticalAngle += static_cast<float>(LookPerPixel * (anchorY - y));
        horizontalAngle += static_cast<float>(LookPerPixel * (anchorX - x));
        rebuildView();
    } else if (input->mouseButtonDown(GLFW_MOUSE_BUTTON_MIDDLE)) {
        // The cursor is not warped: the anchor follows it, so that each
        // frame zooms by the motion since the last one.
        zoom -= static_cast<float>(ZoomPerPixel * (anchorY - y));
        anchorX = x;
        anchorY = y;
    } else if (input->mouseButtonDown(GLFW_MOUSE_BUTTON_RIGHT)) {
        input->setCursorPos(anchorX, anchorY);
        const double dy = anchorY - y;
        const double dx = anchorX - x;
        if (dy > 0)
            position += direction() * t * DragFlightSpeed;
        else if (dy < 0)
            position -= direction() * t * DragFlightSpeed;
        if (dx > 0)
            position += right() * t * DragFlightSpeed;
        else if (dx < 0)
            position -= right() * t * DragFlightSpeed;
        rebuildView();
    } else if (input->keyDown(GLFW_KEY_UP)) {
        position += direction() * t * KeyFlightSpeed;
        rebuildView();
    } else if (input->keyDown(GLFW_KEY_DOWN)) {
        position -= direction() * t * KeyFlightSpeed;
        rebuildView();
    } else if (input->keyDown(GLFW_KEY_LEFT)) {
        position -= right() * t * KeyFlightSpeed;
        rebuildView();
    } else if (input->keyDown(GLFW_KEY_RIGHT)) {
        position += right() * t * KeyFlightSpeed;
        rebuildView();
    } else if (input->keyDown(GLFW_KEY_1)) {
        zoom += static_cast<float>(ZoomKeyRate * dt);
    } else if (input->keyDown(GLFW_KEY_2)) {
        zoom -= static_cast<float>(ZoomKeyRate * dt);
    } else {
        anchorX = x;
        anchorY = y;
    }
    followFramebuffer();
}
