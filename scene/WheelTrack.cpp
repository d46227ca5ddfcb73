/*
 * Keeps a fixed pool of fading marks and draws them as instances of one square. Marks queued by
 * `emit` enter the pool in `update`, which ages it, sorts it by height and fills `instances`;
 * `render` then uploads the first `liveCount` entries, so it shows the state of the latest
 * `update`. `prepare` ties the two vertex buffers to a program's attributes and has to run again
 * when the program changes, since attribute locations belong to the program.
 */
#include "scene/WheelTrack.h"

#include "gfx/Mesh.h"
#include "gfx/ShaderProgram.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

constexpr double AcceptInterval = 0.016; // seconds between accepted emissions
constexpr double MarkLifetime = 5.0;     // seconds
constexpr float HalfSide = 0.1f;
constexpr GLsizeiptr InstanceBytes = sizeof(glm::vec4);

// A NaN height would break the strict ordering std::sort needs, so `update` asks this before it
// builds a key and again before it fills an instance.
bool drawable(const Particle& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.life);
}

} // namespace

WheelTrack::WheelTrack(unsigned capacity, Scene* scene, const Mesh* mesh, ShaderProgram* program,
                       const glm::mat4& model)
    : SceneObject(scene, mesh, program, model, 0)
    , slots(capacity)
    , instances(capacity, glm::vec4(0.0f))
{
    if (mesh != nullptr)
        throw std::runtime_error("Remove internal model, before using external in wheeltrack");

    // Corners run in triangle-strip order: the first three make one triangle, the last three the
    // other. The index list below is empty because `render` draws straight from the vertex order.
    const std::vector<float> corners = {-HalfSide, -HalfSide, 0.0f, HalfSide, -HalfSide, 0.0f,
                                        -HalfSide, HalfSide,  0.0f, HalfSide, HalfSide,  0.0f};
    square = std::make_unique<Mesh>(corners, std::vector<std::uint32_t>{}, std::vector<float>{},
                                    std::vector<float>{}, nullptr);
    // Has to precede `prepare`, which reads the position buffer through `mesh`; the parameter of
    // that name hides the member, hence `this->`.
    this->mesh = square.get();

    glBindBuffer(GL_ARRAY_BUFFER, markBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity) * InstanceBytes, nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    prepare(program);
}

WheelTrack::~WheelTrack()
{
    mesh = nullptr; // the square goes with the members, after the instance buffer
}

void WheelTrack::emit(const glm::vec3& position) { pending.push_back(Particle{position.x, position.y, position.z, 1.0f}); }

void WheelTrack::prepare(ShaderProgram* newProgram)
{
    program = newProgram;
    if (program == nullptr)
        return;
    remakeVertexArray();

    const ProgramLocations& at = program->locations();
    const struct {
        GLint location;
        GLuint buffer;
        GLint components;
        GLuint divisor;
    } attributes[] = {{at.position, mesh->positionBuffer(), 3, 0}, {at.particle, markBuffer.id(), 4, 1}};
    for (const auto& a : attributes) {
        if (a.location < 0)
            continue;
        const GLuint location = static_cast<GLuint>(a.location);
        // glVertexAttribPointer records whichever buffer is bound here, so the bind comes first.
        // Divisor 0 steps per vertex, 1 per instance.
        glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, a.components, GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribDivisor(location, a.divisor);
    }

    // The vertex array goes first: the element buffer binding is part of its state, so clearing
    // that binding while it is bound would change the array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void WheelTrack::renderDepth(ShaderProgram*) {}

void WheelTrack::update(double dt)
{
    emitClock += dt;
    // At 0.010 s per update the first sum is refused and its marks are lost, not delayed; the
    // second, 0.020, is accepted and the clock restarts at 0, without the 0.004 surplus.
    if (emitClock < AcceptInterval)
        pending.clear();
    else
        emitClock = 0.0;

    // Life runs from 1 to 0, so a step of 0.05 s takes off 0.01.
    const float fade = static_cast<float>(dt / MarkLifetime);
    liveCount = 0;
    auto takePending = [this](Particle& slot) {
        if (pending.empty())
            return false;
        slot = pending.back();
        pending.pop_back();
        return true;
    };
    // An expiring slot can take a queued mark in the same pass; if none is left its height drops
    // to the lowest float, which sinks it in the sort.
    for (Particle& slot : slots) {
        if (slot.life > 0.0f) {
            slot.life = slot.life - fade;
            if (slot.life > 0.0f)
                ++liveCount;
            else if (!takePending(slot))
                slot.z = std::numeric_limits<float>::lowest();
        } else {
            takePending(slot);
        }
    }
    pending.clear();

    // Marks that are not finite (off the ground) sort behind every finite one,
    // so they fall outside the drawn range. The order is decided on one key per
    // slot, worked out once: finite marks by height, the others at minus
    // infinity, below the lowest finite height, and equal among themselves.
    // Sorting (key, slot) pairs asks the same questions of the same sequence
    // as sorting the slots themselves would, so the pool ends up in the same
    // order, ties included.
    order.resize(slots.size());
    for (std::size_t k = 0; k < slots.size(); ++k)
        order[k] = SortKey{drawable(slots[k]) ? slots[k].z : -std::numeric_limits<float>::infinity(),
                           static_cast<std::uint32_t>(k)};
    std::sort(order.begin(), order.end(), [](const SortKey& a, const SortKey& b) { return a.height > b.height; });
    sorted.resize(slots.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        sorted[k] = slots[order[k].slot];
    slots.swap(sorted);
    unsigned drawn = 0;
    for (unsigned j = 0; j < liveCount; ++j) {
        const Particle& p = slots[j];
        if (drawable(p) && p.life > 0.0f)
            instances[drawn++] = glm::vec4(p.x, p.y, p.z, p.life);
    }
    liveCount = drawn;
}

void WheelTrack::render()
{
    if (program == nullptr || mesh == nullptr || scene == nullptr)
        return;
    glUseProgram(program->id());
    const ProgramLocations& at = program->locations();

    const std::shared_ptr<Camera> camera = scene->getCamera();
    const glm::mat4 M = model;
    const glm::mat4 V = camera->view;
    const glm::mat4 MV = V * M;
    const glm::mat4 MVP = camera->projection * MV;

    // Fresh storage is requested before the upload, so the driver need not wait for an earlier
    // draw still reading the old contents.
    glBindBuffer(GL_ARRAY_BUFFER, markBuffer.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity()) * InstanceBytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(liveCount) * InstanceBytes, instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glUniformMatrix4fv(at.M, 1, GL_FALSE, glm::value_ptr(M));
    glUniformMatrix4fv(at.V, 1, GL_FALSE, glm::value_ptr(V));
    glUniformMatrix4fv(at.MV, 1, GL_FALSE, glm::value_ptr(MV));
    glUniformMatrix4fv(at.MVP, 1, GL_FALSE, glm::value_ptr(MVP));

    glBindVertexArray(vertexArray());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(liveCount));
    glBindVertexArray(0);
}
