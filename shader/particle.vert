#version 330 core
// One track mark: a square corner per vertex, (x, y, z, life) per instance.
in vec3 position;
in vec4 particle;

uniform mat4 M;
uniform mat4 V;
uniform mat4 MV;
uniform mat4 MVP;

out float life;

void main()
{
    // Lift the mark a hair above the ground so it does not fight its depth.
    vec3 corner = position + particle.xyz + vec3(0.0, 0.0, 0.005);
    gl_Position = MVP * vec4(corner, 1.0);
    life = particle.w;
}
