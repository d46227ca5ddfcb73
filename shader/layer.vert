#version 330 core
// A picture laid over the framebuffer: one rectangle, drawn as a strip of
// four corners made from gl_VertexID, with the picture's texture coordinates
// running from 0 at its left and bottom edges to 1 at its right and top.
uniform vec4 area; // the rectangle in normalized device coordinates: left, bottom, right, top

out vec2 pictureUv;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    pictureUv = corner;
    gl_Position = vec4(mix(area.xy, area.zw, corner), 0.0, 1.0);
}
