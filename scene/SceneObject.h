#pragma once
#include "gfx/VertexArray.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <optional>
#include <vector>

class Mesh;
class Scene;
class ShaderProgram;

// Texture units shared by every lit draw and the lit shader (generic.frag).
constexpr GLint ColorTextureUnit = 0;
constexpr GLint ShadowMapUnit = 1;
constexpr GLint ScorchMapUnit = 2;

// Base of every world object: a mesh drawn with a program, a model matrix
// relative to the parent (to the world for top-level objects), the colour
// mode sent to the lit shader, and owned children.
//
// Matrices are column-major and act on column vectors; the world is z-up.
// `mesh`, `program` and `scene` are owned elsewhere and outlive the object;
// any of them may be null. `parent` is a plain back link set by addChild.
class SceneObject {
public:
    SceneObject(Scene* scene, const Mesh* mesh, ShaderProgram* program, const glm::mat4& model, int colorMode);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // Lit pass: draws the mesh with `program`, seen by the scene's camera, lit
    // and shadowed by the scene's sun, flashed and scorched by its
    // StrikeLight (scorch map on unit ScorchMapUnit), then the children. Does nothing (not
    // even for the children) while program, mesh or scene is null.
    // The uniforms it sets go through the drawing program's uniformValues(),
    // so a value the program already holds is not sent again; set them no
    // other way. A draw of the scene's lit program with an opaque material
    // (Scene::drawsOpaque) is made with blending off, which gives the same
    // picture, and blending is back on afterwards if it was on. Leaves
    // GL_TEXTURE1 as the active texture unit.
    virtual void render();
    // Depth pass into the sun's shadow map: the caller has made `depthProgram`
    // current, bound the shadow framebuffer and set "depthMVP". Draws the mesh
    // with "M" = worldMatrix(), then the children. Does nothing (not even for
    // the children) while mesh is null. The depth draw has a vertex array of
    // its own ("position" and the mesh's depth index buffer, the same
    // triangles with each point shaded once), made by the first depth draw
    // and again only when the depth program's "position" location changes.
    // Leaves no vertex array bound.
    virtual void renderDepth(ShaderProgram* depthProgram);
    // Per-frame step, dt in seconds: forwards to each child in order.
    virtual void update(double dt);
    // Attaches `newProgram` and rebuilds the vertex array: "position" and
    // "normal" always, "uv" only for a textured mesh, plus the index buffer.
    // Without a mesh or a program it only stores the program and touches no
    // GL state, so objects without meshes (and rules tests) need no context.
    virtual void prepare(ShaderProgram* newProgram);
    // Called by render after the standard uniforms, right before the draw,
    // with drawingProgram() current.
    virtual void setExtraUniforms();

    // Sets the child's parent to this object and appends it to `children`.
    void addChild(std::shared_ptr<SceneObject> child);
    // root.model * ... * parent.model * model.
    glm::mat4 worldMatrix() const;
    // The colour mode of the root ancestor (this object's when it has no parent).
    int rootColorMode() const;
    // The lit pass's vertex array: made by the first prepare with a mesh and a
    // program, 0 before; owned by this object.
    GLuint vertexArray() const { return litArray ? litArray->id() : 0; }

    Scene* scene = nullptr;
    const Mesh* mesh = nullptr;
    ShaderProgram* program = nullptr;
    glm::mat4 model;
    int colorMode = 0;
    SceneObject* parent = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children;

protected:
    // The program the lit pass draws this object with now: `program`, or the
    // scene's variant of it (Scene::litProgram). `program` and `scene` must
    // not be null. Extra uniforms go to this one, through its uniformValues().
    const ShaderProgram& drawingProgram() const;
    // Deletes the lit pass's vertex array (if any), makes a new one and binds
    // it; returns its name. For prepare.
    GLuint remakeVertexArray();

private:
    std::optional<VertexArray> litArray;   // made by prepare
    std::optional<VertexArray> depthArray; // made by the first depth draw
    GLint depthArrayPosition = -1; // the "position" location depthArray was made for
};
