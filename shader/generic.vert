#version 330 core
in vec3 position;
in vec3 normal;
in vec2 uv;

uniform mat4 M;
uniform mat4 V;
uniform mat4 MV;
uniform mat4 MVP;
uniform mat4 depthBiasMVP;

out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 shadowCoord;

void main()
{
    vec4 world = M * vec4(position, 1.0);
    gl_Position = MVP * vec4(position, 1.0);
    worldPosition = world.xyz;
    worldNormal = mat3(M) * normal;
    texCoord = uv;
    shadowCoord = depthBiasMVP * world;
}
