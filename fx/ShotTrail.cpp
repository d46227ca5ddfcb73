/*
 * Draws each player's last shot as a dotted path with a ring of dots around the strike. Match
 * events open and close a path, and the flying shell's position extends it in between. Any change
 * rebuilds one flat vertex list in main memory, and the next render uploads that list once and
 * draws it as points. The paths are thinned when they grow too long, so the vertex buffer can be
 * allocated once at its largest size.
 */
#include "fx/ShotTrail.h"

#include "base/Finite.h"
#include "game/HeightField.h"
#include "gfx/SavedGlState.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float PathAlpha = 0.55f; // faint: a guide, not a second shell
constexpr float RingAlpha = 0.85f;
constexpr float FullTurn = 6.28318531f;
constexpr GLuint PositionAttribute = 0; // the layout locations of trail.vert
constexpr GLuint ColorAttribute = 1;

// One colour per player, in turn.
const glm::vec3 PlayerColors[] = {
    {1.0f, 0.8f, 0.25f}, // warm yellow
    {0.35f, 0.8f, 1.0f}, // sky blue
    {0.6f, 1.0f, 0.4f},
    {1.0f, 0.45f, 0.8f},
};

// Seven floats per vertex, position then colour and alpha; the attribute pointers in prepare rely
// on this order.
void put(std::vector<float>& out, const glm::vec3& at, const glm::vec3& color, float alpha)
{
    out.insert(out.end(), {at.x, at.y, at.z, color.r, color.g, color.b, alpha});
}

} // namespace

ShotTrail::ShotTrail(unsigned players, Scene* scene, ShaderProgram* program, const HeightField* ground,
                     const HeightField* water)
    : SceneObject(scene, nullptr, nullptr, glm::mat4(1.0f), 0)
    , ground(ground)
    , water(water)
    , paths(players)
{
    // Runs after paths has its final size, from which prepare computes the size of the buffer.
    prepare(program);
}

void ShotTrail::addDot(Path& path, const glm::vec3& at)
{
    // A full path drops every second dot and doubles its spacing, so it still spans the whole
    // flight at half the density. Of dots 0 to 7, 0, 2, 4 and 6 would stay; the first dot always
    // survives.
    if (path.dots.size() >= MaxDots) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < path.dots.size(); k += 2)
            path.dots[kept++] = path.dots[k];
        path.dots.resize(kept);
        path.spacing *= 2.0f;
    }
    path.dots.push_back(at);
}

void ShotTrail::follow(const std::vector<MatchEvent>& events, const glm::vec3* flyingShell)
{
    bool changed = false;
    for (const MatchEvent& event : events) {
        // Skips tank numbers without a path, which also keeps flying a valid index.
        if (event.tank >= paths.size())
            continue;
        Path& path = paths[event.tank];
        if (event.kind == MatchEvent::Kind::Launch) {
            // A launch wipes this player's previous path and ring and resets the spacing that
            // thinning had widened; the other players' paths stay.
            path = Path();
            if (allFinite(event.position))
                path.dots.push_back(event.position);
            flying = static_cast<int>(event.tank);
            changed = true;
        } else if (event.kind == MatchEvent::Kind::Strike) {
            if (allFinite(event.position)) {
                addDot(path, event.position);
                path.struck = true;
                path.strike = event.position;
                for (unsigned j = 0; j < RingDots; ++j) {
                    // Spreads the dots evenly around the circle: the one a quarter of the way
                    // through the count sits at 90 degrees.
                    const float angle = FullTurn * float(j) / float(RingDots);
                    const glm::vec2 at = glm::vec2(event.position)
                                         + RingRadius * glm::vec2(std::cos(angle), std::sin(angle));
                    path.ring.emplace_back(at, surfaceAt(at.x, at.y, event.position.z) + RingLift);
                }
            }
            // Ends the flight before the shell's position is looked at below, so no dots are added
            // after the strike.
            if (flying == static_cast<int>(event.tank))
                flying = -1;
            changed = true;
        }
    }
    if (flyingShell != nullptr && flying >= 0 && allFinite(*flyingShell)) {
        Path& path = paths[static_cast<std::size_t>(flying)];
        // Happens when the launch point was not finite; the path then begins at the first usable
        // shell position, and the loop below has a last dot to measure from.
        if (path.dots.empty()) {
            addDot(path, *flyingShell);
            changed = true;
        }
        // Evenly spaced dots on the way from the last one, however far the
        // shell moved in this frame.
        while (glm::distance(path.dots.back(), *flyingShell) >= path.spacing) {
            // With a spacing of 1 and the shell 2.5 away, dots land at 1 and 2, and the remaining
            // 0.5 waits for later frames. The spacing is read anew each round because addDot may
            // double it.
            const glm::vec3 last = path.dots.back();
            addDot(path, last + glm::normalize(*flyingShell - last) * path.spacing);
            changed = true;
        }
    }
    if (changed)
        rebuild();
}

void ShotTrail::rebuild()
{
    drawn.clear();
    const std::size_t colors = sizeof PlayerColors / sizeof PlayerColors[0];
    for (std::size_t k = 0; k < paths.size(); ++k)
        for (const glm::vec3& dot : paths[k].dots)
            put(drawn, dot, PlayerColors[k % colors], PathAlpha);
    for (std::size_t k = 0; k < paths.size(); ++k)
        for (const glm::vec3& dot : paths[k].ring)
            put(drawn, dot, PlayerColors[k % colors], RingAlpha);
    // Only marks the list as stale; the GL upload is left to render.
    uploaded = false;
}

float ShotTrail::surfaceAt(float x, float y, float strikeHeight) const
{
    float surface = -std::numeric_limits<float>::infinity();
    for (const HeightField* field : {ground, water}) {
        // A missing field passes on the current value, which changes nothing. Ground at 0.2 under
        // water at 0.5 gives 0.5, so the ring lies on the water; with no finite height the
        // strike's own is used.
        const float height = field != nullptr ? field->heightAt(x, y) : surface;
        if (std::isfinite(height))
            surface = std::max(surface, height);
    }
    return std::isfinite(surface) ? surface : strikeHeight;
}

void ShotTrail::prepare(ShaderProgram* newProgram)
{
    program = newProgram;
    if (program == nullptr)
        return;
    // Reached again when the program is replaced; the array and buffer are then kept with their
    // contents.
    if (pointArray)
        return; // the layout is fixed by the shader's locations: one array serves every program
    pointArray.emplace();
    pointBuffer.emplace();
    glBindVertexArray(pointArray->id());
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer->id());
    // Room for every path at its limit, which addDot enforces, so render can write into this
    // storage without reallocating.
    const GLsizeiptr capacity = GLsizeiptr(paths.size() * (MaxDots + RingDots) * VertexFloats * sizeof(float));
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = GLsizei(VertexFloats * sizeof(float));
    glEnableVertexAttribArray(PositionAttribute);
    glVertexAttribPointer(PositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(ColorAttribute);
    // The colour begins after the three position floats, hence the byte offset.
    glVertexAttribPointer(ColorAttribute, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    uploaded = false;
}

// The trail adds nothing to a depth pass, so it casts no shadow.
void ShotTrail::renderDepth(ShaderProgram*) {}

void ShotTrail::render()
{
    if (program == nullptr || scene == nullptr || !pointArray || drawn.empty())
        return;
    const std::shared_ptr<Camera> camera = scene->getCamera();
    if (!camera)
        return;
    if (!uploaded) {
        glBindBuffer(GL_ARRAY_BUFFER, pointBuffer->id());
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(drawn.size() * sizeof(float)), drawn.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        uploaded = true;
    }
    const glm::mat4 mvp = camera->projection * camera->view * model;

    const SavedGlState saved;
    glEnable(GL_DEPTH_TEST);
    // Dots are hidden by nearer surfaces but write no depth themselves, so they do not cut into
    // one another where they overlap.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // These colours are not premultiplied, unlike those of the particles, so the source is
    // weighted by its alpha here.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUseProgram(program->id());
    glUniformMatrix4fv(program->locations().MVP, 1, GL_FALSE, glm::value_ptr(mvp));
    glBindVertexArray(pointArray->id());
    glDrawArrays(GL_POINTS, 0, GLsizei(dotCount()));
    glDisable(GL_PROGRAM_POINT_SIZE);
    saved.restore();
}
