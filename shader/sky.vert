#version 330 core
// The sky: one triangle over the whole window at the far plane (depth 1), so
// that with GL_LEQUAL it only passes where the depth buffer still holds the
// clear value. Hands the fragment stage the world direction of its ray,
// which is linear across the screen: the homogeneous ray's w is the same at
// every corner for a perspective camera, so it is divided out here, once
// per corner, instead of in every pixel.
uniform mat4 skyFromClip; // clip space to world directions (Sky::rayMatrix)

out vec3 ray;

void main()
{
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(corner, 1.0, 1.0);
    vec4 r = skyFromClip * vec4(corner, 1.0, 1.0);
    ray = r.xyz / r.w;
}
