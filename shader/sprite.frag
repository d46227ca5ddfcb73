#version 330 core
// A sprite's coverage: a soft disc, densest at the centre, or a thin ring
// near its rim; the premultiplied colour scaled by it (blended with
// GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
in vec4 tint;
in vec3 shape;

out vec4 fragColor;

const float RingRadius = 0.84; // of the half size
const float RingHalfWidth = 0.16;

void main()
{
    float r = length(shape.xy);
    float disc = clamp(1.0 - r, 0.0, 1.0);
    disc *= disc;
    float band = clamp(1.0 - abs(r - RingRadius) / RingHalfWidth, 0.0, 1.0);
    fragColor = tint * mix(disc, band, shape.z);
}
