#pragma once
#include "game/MatchEvent.h"
#include "gfx/Buffer.h"
#include "gfx/VertexArray.h"
#include "scene/SceneObject.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <vector>

struct HeightField;

// Each player's last shot: faint dots along the shell's path and a ring of
// dots where it struck, kept until that player fires again, so that the next
// shot can be corrected from it.
//
// `follow` reads what the match reported in its last update and where the
// flying shell is. A Launch by tank k empties k's path and starts it at the
// launch position; while that shell flies, it adds dots `spacing` (at first
// DotSpacing) apart on the straight way from the path's last dot towards the
// shell, as many as fit, so the dots are even at any frame rate; a Strike
// adds the strike position as the last dot and puts k's ring around it:
// RingDots dots RingRadius from it across the horizontal plane, each lying
// RingLift above the surface under it (the higher of the ground and the water
// where either is known; the strike's own height where neither is), so the
// ring shows on slopes and on the lake. Positions that are not finite add
// nothing. A path holds at most
// MaxDots dots: when a dot would go beyond, every second dot is dropped
// (the first one stays) and the spacing doubles, so the whole path stays
// drawn, more sparsely. Players are tank indices below the count given to
// the constructor; events of other tanks are ignored.
//
// `render` draws every dot of every player in one GL_POINTS draw over the
// lit scene: depth-tested without writing depth, blended, each player in a
// colour of its own, the path fainter than the ring; it puts back the GL
// state it changed (SavedGlState). Casts no shadow.
// Owns its vertex array and vertex buffer, made by the first `prepare` with
// a program; without one it touches no GL, so the path logic runs in tests
// without a context.
class ShotTrail : public SceneObject {
public:
    static constexpr float DotSpacing = 0.25f; // world units
    static constexpr unsigned MaxDots = 256;   // per path
    static constexpr unsigned RingDots = 24;
    static constexpr float RingRadius = 0.35f;
    static constexpr float RingLift = 0.03f;

    struct Path {
        std::vector<glm::vec3> dots; // launch first
        float spacing = DotSpacing;
        bool struck = false;
        glm::vec3 strike{0.0f};      // where it struck, once `struck`
        std::vector<glm::vec3> ring; // RingDots dots once `struck`, none before
    };

    // `program` draws the dots ("../shader/trail.vert" and "trail.frag");
    // null leaves the trail without GL objects (nothing is drawn). The rings
    // lie on `ground` and `water` (either may be null); both must outlive
    // the trail.
    ShotTrail(unsigned players, Scene* scene, ShaderProgram* program, const HeightField* ground = nullptr,
              const HeightField* water = nullptr);

    // One frame, after the match's update: its `events` in order, then the
    // flying shell's centre (null while no shell flies).
    void follow(const std::vector<MatchEvent>& events, const glm::vec3* flyingShell);

    const Path& path(unsigned player) const { return paths[player]; }
    unsigned players() const { return static_cast<unsigned>(paths.size()); }
    // Every dot as drawn: position and colour (with its alpha), the paths
    // first, then the rings; rebuilt by `follow` when a path changed.
    const std::vector<float>& vertices() const { return drawn; }
    std::size_t dotCount() const { return drawn.size() / VertexFloats; }

    void render() override;
    void renderDepth(ShaderProgram* depthProgram) override;
    void prepare(ShaderProgram* newProgram) override;

private:
    static constexpr std::size_t VertexFloats = 7; // x, y, z, r, g, b, a

    void addDot(Path& path, const glm::vec3& at);
    void rebuild();
    // The height the ring's dot over (x, y) lies on, before the lift.
    float surfaceAt(float x, float y, float strikeHeight) const;

    const HeightField* ground = nullptr;
    const HeightField* water = nullptr;
    std::vector<Path> paths;
    int flying = -1; // the player whose shell flies, -1 for none
    std::vector<float> drawn;
    bool uploaded = false; // `drawn` is in the vertex buffer
    std::optional<VertexArray> pointArray; // made by the first prepare with a program
    std::optional<Buffer> pointBuffer;
};
