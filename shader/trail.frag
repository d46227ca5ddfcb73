#version 330 core
// A round dot with a soft rim.
in vec4 tint;
out vec4 fragColor;

void main()
{
    float r = length(gl_PointCoord - vec2(0.5)) * 2.0;
    if (r > 1.0)
        discard;
    fragColor = vec4(tint.rgb, tint.a * (1.0 - smoothstep(0.6, 1.0, r)));
}
