#version 330 core
// A track mark drawn opaque (transparency off): darker while it is fresh.
in float life;
out vec4 fragColor;

void main()
{
    fragColor = vec4(vec3(0.12, 0.1, 0.08) * (0.5 + 0.5 * clamp(life, 0.0, 1.0)), 1.0);
}
