/*
 * Finds GL objects left alive by comparing snapshots of the names in use. A snapshot asks GL about
 * each name from 1 up to a limit, one kind after another, and creating a throwaway object of
 * several kinds shows how high names have climbed. Subtracting an earlier snapshot from a later
 * one leaves what appeared in between.
 */
#include "GlObjects.h"

#include <algorithm>
#include <utility>
#include <vector>

GlNameSets aliveGlNames(GLuint upTo)
{
    const std::vector<std::pair<const char*, GLboolean (*)(GLuint)>> probes = {
        {"buffer", [](GLuint n) { return glIsBuffer(n); }},
        {"texture", [](GLuint n) { return glIsTexture(n); }},
        {"vertex array", [](GLuint n) { return glIsVertexArray(n); }},
        {"framebuffer", [](GLuint n) { return glIsFramebuffer(n); }},
        {"renderbuffer", [](GLuint n) { return glIsRenderbuffer(n); }},
        {"sampler", [](GLuint n) { return glIsSampler(n); }},
        {"query", [](GLuint n) { return glIsQuery(n); }},
        {"program", [](GLuint n) { return glIsProgram(n); }},
        {"shader", [](GLuint n) { return glIsShader(n); }},
    };
    GlNameSets alive;
    for (const auto& [kind, isAlive] : probes) {
        // Indexing creates the entry, so a kind with nothing alive still appears, with an empty
        // set.
        std::set<GLuint>& names = alive[kind];
        for (GLuint name = 1; name <= upTo; ++name)
            if (isAlive(name) == GL_TRUE)
                names.insert(name);
    }
    return alive;
}

GLuint nextGlName()
{
    GLuint buffer = 0, texture = 0, vertexArray = 0, framebuffer = 0;
    glGenBuffers(1, &buffer);
    glGenTextures(1, &texture);
    glGenVertexArrays(1, &vertexArray);
    glGenFramebuffers(1, &framebuffer);
    const GLuint program = glCreateProgram();
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    // All six exist at once, so the program and the shader, which share one name space, get
    // different names. Names 4, 9, 2, 1, 6 and 7 give 9; a failed creation gives 0 and cannot win.
    const GLuint highest = std::max({buffer, texture, vertexArray, framebuffer, program, shader});
    glDeleteBuffers(1, &buffer);
    glDeleteTextures(1, &texture);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteProgram(program);
    glDeleteShader(shader);
    return highest;
}

GlNameSets newGlNames(const GlNameSets& before, const GlNameSets& after)
{
    GlNameSets added;
    for (const auto& [kind, names] : after) {
        const auto previous = before.find(kind);
        std::set<GLuint> fresh;
        // A kind missing from the earlier snapshot counts as wholly new; {1, 2} before and {2, 3}
        // after leave {3}.
        for (const GLuint name : names)
            if (previous == before.end() || previous->second.count(name) == 0)
                fresh.insert(name);
        if (!fresh.empty())
            added[kind] = std::move(fresh);
    }
    return added;
}
