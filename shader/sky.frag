#version 330 core
// The sky's colour by the elevation of the ray (the world is z-up): a pale
// horizon that turns quickly, then slowly, into a deep blue zenith; below the
// horizon, beyond the edge of the world, a hazy blue-grey.
in vec4 ray;

out vec4 fragColor;

const vec3 Zenith = vec3(0.11, 0.27, 0.62);
const vec3 Horizon = vec3(0.80, 0.86, 0.92);
const vec3 Haze = vec3(0.55, 0.62, 0.70);

void main()
{
    vec3 d = normalize(ray.xyz / ray.w);
    float up = clamp(d.z, 0.0, 1.0);
    float down = clamp(-d.z * 4.0, 0.0, 1.0);
    vec3 sky = mix(Horizon, Zenith, sqrt(up));
    fragColor = vec4(mix(sky, Haze, down), 1.0);
}
