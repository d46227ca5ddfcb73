#pragma once
#include "scene/SceneObject.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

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
// instance; uniforms "M", "V", "MV", "MVP"). Marks casts no shadow.
// Marks whose values are not finite (emitted off the ground) are never drawn.
//
// Owns its square mesh, its vertex array and its instance buffer.
class WheelTrack : public SceneObject {
public:
    // `mesh` must be null: throws std::runtime_error
    // "Remove internal model, before using external in wheeltrack" otherwise.
    WheelTrack(unsigned capacity, Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model);
    ~WheelTrack() override;

    void emit(const glm::vec3& position);

    void render() override;
    void renderDepth(ShaderProgram* depthProgram) override;
    void update(double dt) override;
    void prepare(ShaderProgram* newProgram) override;

    unsigned capacity() const { return static_cast<unsigned>(slots.size()); }

    double emitClock = 0.0;
    GLuint instanceBuffer = 0;
    unsigned liveCount = 0;
    std::vector<Particle> pending;
    std::vector<Particle> slots;
    std::vector<glm::vec4> instances;

private:
    std::unique_ptr<Mesh> square;
};
