#pragma once
#include "gfx/Buffer.h"
#include "scene/SceneObject.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

// One track mark: world position of its centre and remaining life (1 to 0).
struct Particle {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float life = 0.0f;
};

// Fading track marks from a fixed pool, drawn in one instanced draw.
//
// Tanks `emit` marks into a queue; `update` accepts the queue only once
// 0.016 s have gathered since the last accepted frame, fades every live mark
// over 5 s, places queued marks (newest first) into free or just-expired
// slots, sorts the pool by height (highest first) and packs the live marks
// into `instances`. `render` uploads them and draws a 0.2 x 0.2 square per
// mark (attributes "position" per vertex, "particle" = (x, y, z, life) per
// instance, both described once by `prepare`; uniforms "M", "V", "MV",
// "MVP"). Marks cast no shadow.
// Marks whose values are not finite (emitted off the ground) are never drawn.
//
// Owns its square mesh, its vertex array and its instance buffer.
class WheelTrack : public SceneObject {
public:
    // `mesh` must be null: throws std::runtime_error
    // "Remove internal model, before using external in wheeltrack" otherwise.
    WheelTrack(unsigned capacity, Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model);
    ~WheelTrack() override;

    // Queues a mark centred at world `position` with life 1; the next
    // `update` decides whether it finds a slot. Never fails.
    void emit(const glm::vec3& position);

    void render() override;
    void renderDepth(ShaderProgram* depthProgram) override;
    void update(double dt) override;
    void prepare(ShaderProgram* newProgram) override;

    unsigned capacity() const { return static_cast<unsigned>(slots.size()); }
    // capacity vec4s, refilled by every render; owned by the track.
    GLuint instanceBuffer() const { return markBuffer.id(); }

    double emitClock = 0.0;        // seconds gathered since emissions were last accepted
    unsigned liveCount = 0;        // leading entries of `instances` drawn
    std::vector<Particle> pending; // emitted since the last update
    std::vector<Particle> slots;   // the pool; life <= 0 (or not a number) is free
    std::vector<glm::vec4> instances; // (x, y, z, life) in draw order, highest first

private:
    // A slot's place in the height order: its height, minus infinity for a
    // mark that is not finite.
    struct SortKey {
        float height;
        std::uint32_t slot;
    };

    std::vector<SortKey> order;  // scratch of `update`, kept to spare a fresh allocation per frame
    std::vector<Particle> sorted; // likewise
    std::unique_ptr<Mesh> square;
    Buffer markBuffer;
};
