/*
 * Turns calls on a scene object into lines of a log it does not own, so the log must outlive the
 * probe.
 */
#include "SceneProbe.h"

#include <sstream>

SceneProbe::SceneProbe(std::vector<std::string>* log, std::string name, const glm::mat4& model)
    : SceneObject(nullptr, nullptr, nullptr, model, 0)
    , log(log)
    , name(std::move(name))
{
}

SceneProbe::~SceneProbe() { log->push_back("destroy " + name); }

void SceneProbe::update(double dt)
{
    std::ostringstream line;
    line << "update " << name << ' ' << dt;
    log->push_back(line.str());
    // Forwarded after logging, so a parent's line precedes its children's.
    SceneObject::update(dt);
}

void SceneProbe::render() { log->push_back("render " + name); }
