#version 330 core
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 shadowCoord;

uniform sampler2D colorTexture;
uniform sampler2DShadow shadowMap;
uniform int colorMode;
uniform vec3 uniformColor;
uniform vec4 lightColor;
uniform vec4 lightPower;
uniform vec3 lightPosition;
uniform mat4 V;

out vec4 fragColor;

void main()
{
    vec3 n = normalize(worldNormal);
    vec3 toLight = lightPosition - worldPosition;
    float distance2 = dot(toLight, toLight);
    vec3 l = toLight / sqrt(distance2);
    float diffuse = abs(dot(n, l));
    vec3 base = vec3(0.6);
    float alpha = 1.0;
    if (colorMode == 1) {
        base = texture(colorTexture, texCoord).rgb;
    } else if (colorMode == 2) {
        base = clamp(uniformColor, 0.1, 0.9);
    } else if (colorMode == 3) {
        base = mix(vec3(0.76, 0.7, 0.5), vec3(0.3, 0.55, 0.25), smoothstep(0.2, 0.35, worldPosition.z));
    } else if (colorMode == 4) {
        base = texture(colorTexture, texCoord).rgb;
        alpha = 0.6;
    }
    float shadow = textureProj(shadowMap, vec4(shadowCoord.xy, shadowCoord.z - 0.005, shadowCoord.w));
    vec3 light = lightColor.rgb * lightPower.rgb / distance2;
    vec3 color = base * (0.25 + 0.75 * shadow * min(diffuse * light.r / 2.0, 1.2));
    if (colorMode == 1)
        color = base;
    fragColor = vec4(color, alpha);
}
