#version 330 core
// The sky: one triangle over the whole window at the far plane (depth 1), so
// that with GL_LEQUAL it only passes where the depth buffer still holds the
// clear value. Hands the fragment stage the homogeneous world direction of
// its ray, which is linear across the screen.
uniform mat4 skyFromClip; // clip space to world directions (Sky::rayMatrix)

out vec4 ray;

void main()
{
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 1.0, 1.0);
    ray = skyFromClip * vec4(corner, 1.0, 1.0);
}
