#version 330 core
// Distance-field text with a dark outline; plain rectangles sample the
// atlas's solid block and come out as their flat colour.
in vec2 atlasUv;
in vec4 tint;

uniform sampler2D atlas; // one channel: 0.5 on a glyph's outline, more inside

out vec4 fragColor;

const float Edge = 128.0 / 255.0;
const float OutlineEdge = 0.3; // about two atlas pixels outside the outline

void main()
{
    float distance = texture(atlas, atlasUv).r;
    float soft = max(fwidth(distance) * 0.7, 1.0 / 255.0);
    float fill = smoothstep(Edge - soft, Edge + soft, distance);
    float shape = smoothstep(OutlineEdge - soft, OutlineEdge + soft, distance);
    fragColor = vec4(tint.rgb * fill, tint.a * shape);
}
