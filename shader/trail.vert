#version 330 core
// One dot of a shot's trail: a world position and its colour.
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;

uniform mat4 MVP;

out vec4 tint;

void main()
{
    gl_Position = MVP * vec4(position, 1.0);
    // About 6 pixels 10 units away, smaller further off, never a speck.
    gl_PointSize = clamp(60.0 / max(gl_Position.w, 0.01), 3.0, 9.0);
    tint = color;
}
