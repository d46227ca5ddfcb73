/*
 * Generates one GL object name through the function passed in and deletes it through the stored
 * one; name 0 means nothing is owned, so a moved-from object deletes nothing.
 */
#include "gfx/GlName.h"

#include <utility>

GlName::GlName(Generate generate, Delete remove)
    : remove(remove)
{
    generate(1, &name);
}

GlName::~GlName()
{
    if (name != 0)
        remove(1, &name);
}

GlName::GlName(GlName&& other) noexcept
    : name(std::exchange(other.name, 0))
    , remove(other.remove)
{
}

GlName& GlName::operator=(GlName&& other) noexcept
{
    if (this != &other) {
        if (name != 0)
            remove(1, &name);
        name = std::exchange(other.name, 0);
        remove = other.remove;
    }
    return *this;
}
