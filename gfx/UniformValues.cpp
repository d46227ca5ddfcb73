/*
 * Filters uniform updates through a cache of raw bytes indexed by location. Each set() overload
 * asks changes(), which records and counts the value before the caller makes the GL call.
 */
#include "gfx/UniformValues.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

bool UniformValues::changes(GLint location, const void* value, std::size_t size)
{
    // Tested before the cast, which would turn -1 into a huge index and count it as sent.
    if (location < 0)
        return false;
    const auto at = static_cast<std::size_t>(location);
    if (at >= MostLocations) {
        ++sent; // not kept: always sent
        return true;
    }
    if (at >= held.size())
        held.resize(at + 1);
    Held& h = held[at];
    // Bytes are compared, not numbers, so 0.0 after -0.0 is sent again; an entry of size 0 matches
    // no setter's value.
    if (h.size == size && std::memcmp(h.bytes.data(), value, size) == 0)
        return false;
    h.size = size;
    std::memcpy(h.bytes.data(), value, size);
    ++sent;
    return true;
}

void UniformValues::set(GLint location, GLint value)
{
    if (changes(location, &value, sizeof value))
        glUniform1i(location, value);
}

void UniformValues::set(GLint location, const glm::vec3& value)
{
    if (changes(location, glm::value_ptr(value), sizeof value))
        glUniform3fv(location, 1, glm::value_ptr(value));
}

void UniformValues::set(GLint location, const glm::vec4& value)
{
    if (changes(location, glm::value_ptr(value), sizeof value))
        glUniform4fv(location, 1, glm::value_ptr(value));
}

void UniformValues::set(GLint location, const glm::mat4& value)
{
    if (changes(location, glm::value_ptr(value), sizeof value))
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void UniformValues::forget()
{
    for (Held& h : held)
        h.size = 0;
}
