#version 330 core
// Lit pass, vertex stage: places the vertex with MVP and hands the fragment
// stage the world-space normal and the vector to the light, with the texture
// coordinates in their spare components. Everything else the fragment stage
// needs (world position, eye vector, shadow-map coordinates) follows from
// these and the uniforms. llvmpipe rasterises small triangles much faster
// while a vertex carries no more than two four-component outputs (the
// 240,000-vertex shell costs a third of what it does with three or more), so
// the outputs are packed into exactly two.
in vec3 position;
in vec3 normal;
in vec2 uv;

uniform mat4 M;     // object to world
uniform mat4 MV;    // object to eye: accepted, not needed by this lighting
uniform mat4 MVP;   // object to clip
uniform vec3 lightPosition;

out vec4 normalU;  // world-space normal (not normalised), texture u
out vec4 toLightV; // world space, surface to light; texture v

void main()
{
    vec4 world = M * vec4(position, 1.0);
    gl_Position = MVP * vec4(position, 1.0);
    normalU = vec4(mat3(M) * normal, uv.x);
    toLightV = vec4(lightPosition - world.xyz, uv.y);
}
