#pragma once
#include "gfx/Gl.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <vector>

// The values one GL program's uniforms were last given through this object,
// so that a value the program already holds is not sent again: a uniform
// keeps its value in the program until it is set anew, and the same light,
// view and sampler units go to every draw of a frame.
//
// Each setter sends its value (glUniform*) unless the location was given the
// same bytes through this object before. Location -1 sends nothing, as GL
// ignores it; locations from MostLocations up are sent every time, unkept.
// The program must be current whenever a setter is called. A
// location set through this object must be set only through it: one set
// directly stays unseen, and the object may then skip a value the program no
// longer holds (call forget() after such a change). No other GL call.
class UniformValues {
public:
    void set(GLint location, GLint value);
    void set(GLint location, const glm::vec3& value);
    void set(GLint location, const glm::vec4& value);
    void set(GLint location, const glm::mat4& value);
    // From now on every setter sends its value once more.
    void forget();

    // Calls that reached GL, for tests and the bench.
    std::size_t sentCount() const { return sent; }

private:
    static constexpr std::size_t MostBytes = sizeof(glm::mat4);
    static constexpr std::size_t MostLocations = 1024; // drivers number a program's uniforms from 0

    struct Held {
        std::size_t size = 0; // 0: nothing sent through this object yet
        std::array<unsigned char, MostBytes> bytes{};
    };

    // True, remembering the value, when `location` (not -1) does not hold
    // these `size` bytes yet; the caller then sends them.
    bool changes(GLint location, const void* value, std::size_t size);

    std::vector<Held> held; // by location
    std::size_t sent = 0;
};
