/*
 * Writes nested begin and end events as text lines, indented by two spaces for each part still
 * open; `open` is the stack that `end` checks against.
 */
#include "FrameLog.h"

FrameLog::FrameLog(std::function<std::string(const SceneObject*)> name)
    : name(std::move(name))
{
}

std::string FrameLog::describe(const char* part, const SceneObject* object) const
{
    std::string text = part;
    if (object != nullptr)
        text += " " + (name ? name(object) : std::string("object"));
    return text;
}

void FrameLog::begin(const char* part, const SceneObject* object)
{
    const std::string text = describe(part, object);
    lines.push_back(std::string(2 * open.size(), ' ') + text);
    open.push_back(text);
}

void FrameLog::end(const char* part, const SceneObject* object)
{
    const std::string text = describe(part, object);
    // A mismatched end is logged and leaves the stack as it was, so the open part can still be
    // closed.
    if (open.empty() || open.back() != text) {
        lines.push_back("! end " + text);
        return;
    }
    open.pop_back();
}
