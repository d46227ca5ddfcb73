#pragma once
#include "gfx/Gl.h"

// The GL state a pass over the finished picture may change, read when the
// object is made and put back by `restore`: the program, the viewport, the
// polygon mode, the vertex array, the array buffer, the active texture unit
// and the 2D texture of unit 0, the blend functions, the depth function and
// depth writes, and whether depth test, blending, face culling and the
// scissor test are on. Reading it leaves texture unit 0 active (restore makes
// the saved unit active again). Needs the GL context current.
class SavedGlState {
public:
    SavedGlState();
    void restore() const;

private:
    GLint program = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    GLint vertexArray = 0;
    GLint arrayBuffer = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint texture = 0;
    GLint blendSourceRgb = GL_ONE;
    GLint blendDestRgb = GL_ZERO;
    GLint blendSourceAlpha = GL_ONE;
    GLint blendDestAlpha = GL_ZERO;
    GLint depthFunction = GL_LESS;
    GLboolean depthWrites = GL_TRUE;
    GLboolean depthTest = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean scissorTest = GL_FALSE;
};
