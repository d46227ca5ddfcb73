#version 330 core
// Depth pass: world space through the light's orthographic box.
in vec3 position;
uniform mat4 depthMVP;
uniform mat4 M;

void main()
{
    gl_Position = depthMVP * M * vec4(position, 1.0);
}
