#version 330 core
// The sky's colour by the elevation of the ray (the world is z-up): a pale
// horizon that turns quickly, then slowly, into a deep blue zenith; below the
// horizon, beyond the edge of the world, a hazy blue-grey within a quarter
// of the way down. Above the horizon only the zenith's share is non-zero,
// below it only the haze's, so both are added to the horizon without a
// branch (llvmpipe would run both sides of one).
in vec3 ray;

out vec4 fragColor;

const vec3 Zenith = vec3(0.11, 0.27, 0.62);
const vec3 Horizon = vec3(0.80, 0.86, 0.92);
const vec3 Haze = vec3(0.55, 0.62, 0.70);
const float HazeDepth = 4.0; // reciprocal of the sine where the haze is complete

void main()
{
    float z = ray.z * inversesqrt(dot(ray, ray)); // the sine of the elevation
    float zenith = sqrt(max(z, 0.0));
    float haze = clamp(-HazeDepth * z, 0.0, 1.0);
    fragColor = vec4(Horizon + (Zenith - Horizon) * zenith + (Haze - Horizon) * haze, 1.0);
}
