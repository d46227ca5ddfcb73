#include "GlNames.h"

GLuint nextTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glDeleteTextures(1, &name);
    return name;
}

GLuint nextBufferName()
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    glDeleteBuffers(1, &name);
    return name;
}

bool keepsAName(GLuint (*nextName)(), const std::function<void()>& action)
{
    // Two probes in a row show the driver's habit: the same name again (freed
    // names are reused) or the following one.
    const GLuint first = nextName();
    const GLuint second = nextName();
    action();
    const GLuint third = nextName();
    return third - second != second - first;
}
