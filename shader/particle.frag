#version 330 core
// A track mark: dark earth, at most 60 % opaque, fading out with its life.
in float life;
out vec4 fragColor;

void main()
{
    fragColor = vec4(0.12, 0.1, 0.08, 0.6 * clamp(life, 0.0, 1.0));
}
