#pragma once
#include "scene/RenderProbe.h"

#include <functional>
#include <string>
#include <vector>

// A RenderProbe that writes one line per part begun, indented by two spaces
// per enclosing part, with the part's object named by `name`:
//   "scene-render", "  render sun", "    map-clear", "    depth ground", ...
// An end that does not close the innermost open part is written as
// "! end <part>", so a broken nesting shows in the log.
class FrameLog : public RenderProbe {
public:
    explicit FrameLog(std::function<std::string(const SceneObject*)> name = nullptr);

    void begin(const char* part, const SceneObject* object) override;
    void end(const char* part, const SceneObject* object) override;

    std::vector<std::string> lines;
    std::vector<std::string> open; // begun and not yet ended, innermost last

private:
    std::string describe(const char* part, const SceneObject* object) const;

    std::function<std::string(const SceneObject*)> name;
};
