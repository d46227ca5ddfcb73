#version 330 core
// Depth pass: object space through the world into the light's orthographic box.
in vec3 position;
uniform mat4 depthMVP; // world to the light's clip space
uniform mat4 M;        // object to world

void main()
{
    gl_Position = depthMVP * (M * vec4(position, 1.0));
}
