/*
 * Copies GL state into plain members on construction and writes it back in restore. No destructor
 * does this, so the owner must call restore itself. It changes nothing in the object and can be
 * called again.
 */
#include "gfx/SavedGlState.h"

namespace {

void setEnabled(GLenum capability, GLboolean on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

SavedGlState::SavedGlState()
{
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    // The active unit has to be read before the switch to unit 0, or the caller's choice would be
    // lost. The switch comes before the texture query because that query answers for the active
    // unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSourceRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDestRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSourceAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDestAlpha);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    blend = glIsEnabled(GL_BLEND);
    cullFace = glIsEnabled(GL_CULL_FACE);
    scissorTest = glIsEnabled(GL_SCISSOR_TEST);
}

void SavedGlState::restore() const
{
    setEnabled(GL_DEPTH_TEST, depthTest);
    setEnabled(GL_BLEND, blend);
    setEnabled(GL_CULL_FACE, cullFace);
    setEnabled(GL_SCISSOR_TEST, scissorTest);
    glBlendFuncSeparate(blendSourceRgb, blendDestRgb, blendSourceAlpha, blendDestAlpha);
    glDepthFunc(static_cast<GLenum>(depthFunction));
    glDepthMask(depthWrites);
    // Core profile GL accepts only GL_FRONT_AND_BACK here, so one mode serves both faces.
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture)); // unit 0, made active by the constructor
    // This must follow the texture bind, or the saved texture would land on the saved unit instead
    // of unit 0.
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glUseProgram(static_cast<GLuint>(program));
}
