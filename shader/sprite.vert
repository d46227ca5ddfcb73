#version 330 core
// One sprite of the strike effects: a corner of a unit square per vertex;
// centre (world) and size (world units across), premultiplied colour and
// shape per instance. A disc faces the camera; a ring (ring = 1) lies flat on
// the horizontal plane (the world is z-up).
layout(location = 0) in vec2 corner; // -0.5 to 0.5
layout(location = 1) in vec4 centreSize;
layout(location = 2) in vec4 color;
layout(location = 3) in float ring;

uniform mat4 V; // world to eye
uniform mat4 P; // eye to clip

out vec4 tint;
out vec3 shape; // the corner scaled to -1 to 1, and the ring flag

void main()
{
    // The camera's right and up axes in world space: the rows of the view's rotation.
    vec3 right = vec3(V[0][0], V[1][0], V[2][0]);
    vec3 up = vec3(V[0][1], V[1][1], V[2][1]);
    vec3 across = mix(right, vec3(1.0, 0.0, 0.0), ring);
    vec3 along = mix(up, vec3(0.0, 1.0, 0.0), ring);
    vec3 world = centreSize.xyz + centreSize.w * (corner.x * across + corner.y * along);
    gl_Position = P * (V * vec4(world, 1.0));
    tint = color;
    shape = vec3(2.0 * corner, ring);
}
