#version 330 core
// The overlay's rectangles and glyphs, laid out in framebuffer pixels with
// the origin at the top left and y growing downwards.
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;

uniform vec2 screenSize; // framebuffer width and height in pixels

out vec2 atlasUv;
out vec4 tint;

void main()
{
    vec2 ndc = vec2(position.x / screenSize.x * 2.0 - 1.0, 1.0 - position.y / screenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    atlasUv = uv;
    tint = color;
}
