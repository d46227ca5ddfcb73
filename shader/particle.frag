#version 330 core
in float life;
out vec4 fragColor;

void main()
{
    fragColor = vec4(0.12, 0.1, 0.08, 0.6 * clamp(life, 0.0, 1.0));
}
