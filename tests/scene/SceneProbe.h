#pragma once
#include "scene/SceneObject.h"

#include <string>
#include <vector>

// A scene object without mesh or program (so it needs no GL context) that
// writes every update, render and its destruction into a shared log, e.g.
// "update a 0.25", "render a", "destroy a". Its update goes on to the base
// version, so its own children are updated too.
class SceneProbe : public SceneObject {
public:
    SceneProbe(std::vector<std::string>* log, std::string name, const glm::mat4& model = glm::mat4(1.0f));
    ~SceneProbe() override;

    void update(double dt) override;
    void render() override;

    std::vector<std::string>* log;
    std::string name;
};
